#!/usr/bin/env node
// Socket.IO test peer: the npm socket.io server over TLS with the local test CA, driven by the
// test through JSON lines on stdin (one command per line) and answering on stdout (one reply per
// command, with the command's id). Diagnostics go to stderr.
//
//   node peer.js [--port N] [--ping-interval MS] [--ping-timeout MS] [--max-payload BYTES]
//                [--cert server|rogue] [--namespaces /a,/b] [--host 127.0.0.1]
//
// Commands ({"id": n, "cmd": ..., ...}):
//   emit {nsp, event, args}            emit to every socket of the namespace
//   emitMany {nsp, event, count, chunk, intervalMs, stamp}
//                                      count events with args [i] (and a CLOCK_MONOTONIC ns stamp as text),
//                                      chunk events per turn of the event loop (default: all at once),
//                                      turns intervalMs apart (default: back to back)
//   emitBinary {nsp, event}            an event whose argument is a buffer (a binary packet)
//   raw {text} / rawBinary {bytes}     one raw WebSocket frame to every client
//   kill                               drop every client's TCP connection without a goodbye
//   stop / start                       stop the server / start it again on the same port
//   silence                            current clients get no more pings (and are never timed out)
//   disconnectNamespace {nsp}          the server leaves the namespace for every socket in it
//   received / clearReceived           the client emits received so far, in order
//   waitReceived {count, timeoutMs}    answers once count emits were received (or at the timeout)
//   clients                            engine clients, sockets per namespace, connections and disconnects
//   waitClients {engine, timeoutMs}    answers once exactly `engine` clients are connected
//   tls                                the server name (SNI) each TLS connection asked for, false for none
"use strict";

const fs = require("fs");
const https = require("https");
const path = require("path");
const readline = require("readline");
const { Server } = require("socket.io");

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const certs = path.join(__dirname, "..", "certs");
const certName = option("cert", "server") === "rogue" ? "rogue-server" : "server";
const tls = {
  key: fs.readFileSync(path.join(certs, `${certName}.key`)),
  cert: fs.readFileSync(path.join(certs, `${certName}.pem`)),
};
const pingInterval = Number(option("ping-interval", "25000"));
const pingTimeout = Number(option("ping-timeout", "20000"));
const maxPayload = Number(option("max-payload", "1000000"));
const namespaces = option("namespaces", "/,/ander_bahar,/other").split(",").filter((n) => n.length > 0);
const host = option("host", "127.0.0.1");
if (!host.startsWith("127.") && host !== "::1") throw new Error("the test peer listens on loopback only");
let port = Number(option("port", "0"));

let httpsServer = null;
let io = null;
let received = [];
let connections = 0;
let disconnects = [];
let servernames = [];

function log(text) {
  process.stderr.write(`[sio-peer] ${text}\n`);
}

function setUp(server) {
  for (const name of namespaces) {
    server.of(name).on("connection", (socket) => {
      connections++;
      socket.onAny((event, ...args) => received.push({ nsp: name, event, args }));
      socket.on("disconnect", (reason) => disconnects.push({ nsp: name, reason }));
    });
  }
  // A namespace whose middleware refuses everyone.
  server.of("/refused").use((socket, next) => next(new Error("not allowed here")));
}

function start() {
  return new Promise((resolve, reject) => {
    httpsServer = https.createServer(tls);
    httpsServer.on("secureConnection", (socket) => servernames.push(socket.servername || false));
    io = new Server(httpsServer, { pingInterval, pingTimeout, maxHttpBufferSize: maxPayload });
    setUp(io);
    httpsServer.once("error", reject);
    httpsServer.listen(port, host, () => {
      port = httpsServer.address().port;
      resolve(port);
    });
  });
}

async function stop() {
  if (!io) return;
  const server = httpsServer;
  const closing = io.close();
  server.closeAllConnections();
  await closing;
  io = null;
  httpsServer = null;
}

function engineClients() {
  return io ? Object.values(io.engine.clients) : [];
}

function waitFor(predicate, timeoutMs) {
  return new Promise((resolve) => {
    const deadline = Date.now() + (timeoutMs || 5000);
    const check = () => {
      if (predicate()) return resolve(true);
      if (Date.now() >= deadline) return resolve(false);
      setTimeout(check, 5);
    };
    check();
  });
}

function emitMany({ nsp, event, count, chunk, intervalMs, stamp }) {
  const target = io.of(nsp);
  const step = chunk && chunk > 0 ? chunk : count;
  return new Promise((resolve) => {
    let i = 0;
    const turn = () => {
      const stop = Math.min(count, i + step);
      for (; i < stop; i++) {
        if (stamp) target.emit(event, i, String(process.hrtime.bigint()));
        else target.emit(event, i);
      }
      if (i >= count) resolve();
      else if (intervalMs > 0) setTimeout(turn, intervalMs);
      else setImmediate(turn);
    };
    turn();
  });
}

const commands = {
  async emit({ nsp, event, args }) {
    io.of(nsp).emit(event, ...(args || []));
    return {};
  },
  async emitMany(cmd) {
    await emitMany(cmd);
    return {};
  },
  async emitBinary({ nsp, event }) {
    io.of(nsp).emit(event, Buffer.from([1, 2, 3, 4]));
    return {};
  },
  async raw({ text }) {
    for (const client of engineClients()) client.transport.socket.send(text);
    return { clients: engineClients().length };
  },
  async rawBinary({ bytes }) {
    for (const client of engineClients()) client.transport.socket.send(Buffer.from(bytes || [0]));
    return {};
  },
  async kill() {
    const clients = engineClients();
    for (const client of clients) client.transport.socket.terminate();
    return { killed: clients.length };
  },
  async stop() {
    await stop();
    return {};
  },
  async start() {
    if (!io) await start();
    return { port };
  },
  async silence() {
    const clients = engineClients();
    for (const client of clients) {
      clearTimeout(client.pingIntervalTimer);
      clearTimeout(client.pingTimeoutTimer);
      client.pingIntervalTimer = null;
      client.pingTimeoutTimer = null;
      client.schedulePing = () => {};
      client.resetPingTimeout = () => {};
    }
    return { silenced: clients.length };
  },
  async disconnectNamespace({ nsp }) {
    let count = 0;
    io.of(nsp).sockets.forEach((socket) => {
      socket.disconnect(false);
      count++;
    });
    return { disconnected: count };
  },
  async received() {
    return { received };
  },
  async clearReceived() {
    received = [];
    disconnects = [];
    return {};
  },
  async waitReceived({ count, timeoutMs }) {
    const ok = await waitFor(() => received.length >= count, timeoutMs);
    return { ok, received };
  },
  async clients() {
    const perNamespace = {};
    if (io) for (const name of namespaces) perNamespace[name] = io.of(name).sockets.size;
    return { engine: engineClients().length, namespaces: perNamespace, connections, disconnects };
  },
  async tls() {
    return { servernames };
  },
  async waitClients({ engine, timeoutMs }) {
    const ok = await waitFor(() => engineClients().length === engine, timeoutMs);
    return { ok, engine: engineClients().length };
  },
};

function reply(message) {
  process.stdout.write(JSON.stringify(message) + "\n");
}

async function main() {
  await start();
  reply({ ready: true, port });
  const lines = readline.createInterface({ input: process.stdin });
  // Commands run one after another, in the order they came.
  let chain = Promise.resolve();
  lines.on("line", (line) => {
    chain = chain.then(async () => {
      let cmd;
      try {
        cmd = JSON.parse(line);
      } catch (e) {
        reply({ ok: false, error: `bad command line: ${e.message}` });
        return;
      }
      const run = commands[cmd.cmd];
      if (!run) {
        reply({ id: cmd.id, ok: false, error: `unknown command ${cmd.cmd}` });
        return;
      }
      try {
        if (!io && cmd.cmd !== "start" && cmd.cmd !== "stop" && cmd.cmd !== "received" &&
            cmd.cmd !== "clients" && cmd.cmd !== "clearReceived" && cmd.cmd !== "tls") {
          throw new Error("the server is stopped");
        }
        reply({ id: cmd.id, ok: true, ...(await run(cmd)) });
      } catch (e) {
        log(`${cmd.cmd} failed: ${e.stack || e}`);
        reply({ id: cmd.id, ok: false, error: String(e.message || e) });
      }
    });
  });
  lines.on("close", async () => {
    await chain;
    await stop();
    process.exit(0);
  });
}

main().catch((e) => {
  log(`failed to start: ${e.stack || e}`);
  process.exit(1);
});
