#!/usr/bin/env node
// The reference Node client on the benchmark's workload: joins NAMESPACE, answers {"ready":true}
// on stdout, then counts COUNT "tick" events (args: index, emit stamp in CLOCK_MONOTONIC ns as text)
// and prints one JSON line with its figures.
//
//   node bench-client.js URL NAMESPACE COUNT CA_FILE
"use strict";

const fs = require("fs");
const { io } = require("socket.io-client");

const [url, nsp, countText, caFile] = process.argv.slice(2);
const count = Number(countText);
const delays = new Float64Array(count);
let received = 0;
let firstStamp = 0n;

const socket = io(url + nsp, {
  transports: ["websocket"],
  ca: fs.readFileSync(caFile),
  reconnection: false,
});

socket.on("connect", () => process.stdout.write(JSON.stringify({ ready: true }) + "\n"));
socket.on("connect_error", (e) => {
  process.stderr.write(`[bench-client] connect_error ${e.message}\n`);
  process.exit(1);
});
socket.on("tick", (i, stamp) => {
  const now = process.hrtime.bigint();
  const sent = BigInt(stamp);
  if (received === 0) firstStamp = sent;
  delays[received++] = Number(now - sent) / 1000;
  if (received === count) {
    const seconds = Number(now - firstStamp) / 1e9;
    const sorted = Array.from(delays).sort((a, b) => a - b);
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    process.stdout.write(JSON.stringify({ done: true, count, seconds, medianUs: at(0.5), p99Us: at(0.99) }) + "\n");
    socket.close();
    process.exit(0);
  }
});
