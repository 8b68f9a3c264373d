#!/usr/bin/env node
'use strict';
// The local sandbox backend: the app's backend host and game socket host on one HTTPS port.
// See README.md in this folder for how to run it and what it answers.
const fs = require('fs');
const path = require('path');
const https = require('https');
const http2 = require('http2');
const crypto = require('crypto');
const {execFileSync} = require('child_process');
const {Server: SocketServer} = require('socket.io');

const {readRaw, parseBody} = require('./lib/body');
const {State} = require('./lib/state');
const backend = require('./lib/backend');
const {Scripts, hasOwnBody} = require('./lib/scripts');
const {RequestLog} = require('./lib/request-log');
const {Gates} = require('./lib/gates');
const {makeControl, PREFIX} = require('./lib/control');
const table = require('./table');

const TESTING_DIR = path.resolve(__dirname, '..');

// The sandbox's own API token when none is given: 128 hex digits, like a real build's token.
const SANDBOX_TOKEN = crypto.createHash('sha512').update('quillnet local sandbox token').digest('hex');

const USAGE = `usage: node server.js [options]
  --port N              port to listen on (default 8443; 0 picks a free port)
  --host ADDR           address to listen on (default 127.0.0.1)
  --token T             static API token expected in the Token header
                        (default: $QUILLNET_API_TOKEN, else the sandbox token)
  --data FILE           JSON seed: users, plans, banners, ... (see README.md)
  --cert NAME           server certificate from the certs folder: server (default) or rogue
  --certs DIR           certificate folder (default testing/certs; made when missing)
  --control-secret S    turn on the control API under /__sandbox/, guarded by this secret
  --table-pace MS       length of one countdown step of the Andar Bahar table (default 1000;
                        0: rounds move only through the control API)
  --http2               offer HTTP/2 (HTTP/1.1 still served)
  --exit-with-stdin     exit when standard input closes (the test fixture's parent watch)
  --verbose             one line per request on stderr (method and path only)
  --print-token         print the default sandbox token and exit`;

function parseArgs(argv) {
  const o = {port: 8443, host: '127.0.0.1', token: process.env.QUILLNET_API_TOKEN || SANDBOX_TOKEN, data: '',
    cert: 'server', certs: path.join(TESTING_DIR, 'certs'), controlSecret: '', http2: false, exitWithStdin: false,
    verbose: false, tablePace: 1000};
  const takes = {'--port': 'port', '--host': 'host', '--token': 'token', '--data': 'data', '--cert': 'cert',
    '--certs': 'certs', '--control-secret': 'controlSecret', '--table-pace': 'tablePace'};
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (takes[a]) {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      o[takes[a]] = argv[++i];
    } else if (a === '--http2') o.http2 = true;
    else if (a === '--exit-with-stdin') o.exitWithStdin = true;
    else if (a === '--verbose') o.verbose = true;
    else if (a === '--print-token') o.printToken = true;
    else if (a === '--help' || a === '-h') o.help = true;
    else throw new Error(`unknown option ${a}`);
  }
  o.port = Number(o.port);
  if (!Number.isInteger(o.port) || o.port < 0 || o.port > 65535) throw new Error('--port needs a number 0-65535');
  o.tablePace = Number(o.tablePace);
  if (!Number.isInteger(o.tablePace) || o.tablePace < 0) throw new Error('--table-pace needs a whole number of ms');
  if (!['server', 'rogue'].includes(o.cert)) throw new Error('--cert is server or rogue');
  if (o.token === '') throw new Error('--token must not be empty');
  return o;
}

function loadCerts(o) {
  const prefix = o.cert === 'rogue' ? 'rogue-server' : 'server';
  const certFile = path.join(o.certs, `${prefix}.pem`);
  const keyFile = path.join(o.certs, `${prefix}.key`);
  if (!fs.existsSync(certFile) || !fs.existsSync(keyFile)) {
    execFileSync(path.join(TESTING_DIR, 'tls', 'make-certs.sh'), [o.certs], {stdio: ['ignore', 'ignore', 'inherit']});
  }
  return {cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile)};
}

function sameToken(given, expected) {
  const a = Buffer.from(String(given ?? ''));
  const b = Buffer.from(expected);
  return a.length === b.length && crypto.timingSafeEqual(a, b);
}

function jsonAnswer(status, value) {
  return {status, contentType: 'application/json; charset=utf-8', body: Buffer.from(JSON.stringify(value))};
}

function page(title) {
  const html = `<!doctype html><html><head><meta charset="utf-8"><title>${title}</title></head>` +
      `<body><h1>${title}</h1><p>Sandbox page.</p></body></html>`;
  return {status: 200, contentType: 'text/html; charset=utf-8', body: Buffer.from(html)};
}

const PAGES = {'/': 'Sandbox', '/privacy-policy': 'Privacy Policy', '/privacy-policy.php': 'Privacy Policy',
  '/terms-conditions': 'Terms and Conditions', '/terms-conditions.php': 'Terms and Conditions'};
const IMAGE_ROOTS = ['/data/post/', '/uploads/banner/', '/uploads/images/'];
const HUGE_BYTES = 11 * 1024 * 1024;

function fieldsObject(pairs) {
  const out = {};
  for (const [name, value] of pairs) {
    if (!(name in out)) out[name] = typeof value === 'string' ? value : JSON.stringify(value);
  }
  return out;
}

// The usual answer to a request, before any script changes it.
function usualAnswer(ctx, req, pathName, body) {
  const {state, options} = ctx;
  if (pathName.startsWith('/api/')) {
    if (req.method !== 'POST') return jsonAnswer(405, {message: 'Method not allowed', code: 405});
    if (!sameToken(req.headers.token, options.token)) return jsonAnswer(401, {message: 'Invalid API token', code: 401});
    if (body.error) return jsonAnswer(400, {message: 'Malformed request body', code: 400});
    const origin = `https://${req.headers.host || req.headers[':authority'] || ''}`;
    const answer = backend.handle(state, pathName, fieldsObject(body.fields), {origin});
    return answer ? jsonAnswer(answer.status, answer.json) : jsonAnswer(404, {message: 'Not found', code: 404});
  }
  if (req.method !== 'GET' && req.method !== 'HEAD') return jsonAnswer(405, {message: 'Method not allowed', code: 405});
  if (PAGES[pathName]) return page(PAGES[pathName]);
  if (IMAGE_ROOTS.some((root) => pathName.startsWith(root))) {
    if (pathName === '/uploads/images/huge.png') return {status: 200, contentType: 'image/png', bytes: HUGE_BYTES};
    if (pathName === '/uploads/images/huge-chunked.png') {
      return {status: 200, contentType: 'image/png', bytes: HUGE_BYTES, chunked: true};
    }
    const image = state.images.get(pathName);
    if (image) {
      return {status: 200, contentType: pathName.endsWith('.jpg') ? 'image/jpeg' : 'image/png', body: image};
    }
  }
  return {status: 404, contentType: 'text/plain; charset=utf-8', body: Buffer.from('Not found')};
}

function scriptedAnswer(script) {
  let a;
  if (script.json !== undefined) a = jsonAnswer(200, script.json);
  else if (script.body !== undefined) a = {status: 200, contentType: 'text/plain; charset=utf-8',
    body: Buffer.from(String(script.body))};
  else if (script.bodyBase64 !== undefined) a = {status: 200, contentType: 'application/octet-stream',
    body: Buffer.from(script.bodyBase64, 'base64')};
  else a = {status: 200, contentType: 'application/octet-stream', bytes: Number(script.bytes)};
  return a;
}

function applyScript(answer, script) {
  const a = {...answer};
  if (script.status !== undefined) a.status = Number(script.status);
  if (script.statusText !== undefined) a.statusText = String(script.statusText);
  if (script.contentType !== undefined) a.contentType = script.contentType;
  if (script.chunked !== undefined) a.chunked = !!script.chunked;
  if (script.headers) a.headers = {...script.headers};
  if (script.malformed) {
    const body = a.body || Buffer.from('{"message":"','utf8');
    a.body = body.subarray(0, Math.max(1, Math.floor(body.length / 2)));
    if (a.body.toString('utf8').trim() === '') a.body = Buffer.from('{');
  }
  return a;
}

function writeAnswer(req, res, answer, isHttp2) {
  const headers = {'Content-Type': answer.contentType, ...(answer.headers || {})};
  const size = answer.body ? answer.body.length : answer.bytes;
  if (!answer.chunked) headers['Content-Length'] = size;
  if (answer.statusText && !isHttp2) res.writeHead(answer.status, answer.statusText, headers);
  else res.writeHead(answer.status, headers);
  if (req.method === 'HEAD') return res.end();
  if (answer.body && !answer.chunked) return res.end(answer.body);
  // Big or chunked bodies go out piece by piece and stop when the client hangs up.
  const source = answer.body || null;
  let sent = 0;
  const piece = 64 * 1024;
  const filler = Buffer.alloc(piece, 0x61);
  const pump = () => {
    while (sent < size) {
      const n = Math.min(piece, size - sent);
      const chunk = source ? source.subarray(sent, sent + n) : filler.subarray(0, n);
      sent += n;
      if (!res.write(chunk)) return res.once('drain', pump);
    }
    res.end();
  };
  res.on('close', () => {
    sent = size;
  });
  pump();
}

function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`sandbox: ${e.message}\n${USAGE}\n`);
    process.exit(2);
  }
  if (options.help) {
    process.stdout.write(`${USAGE}\n`);
    return;
  }
  if (options.printToken) {
    process.stdout.write(`${SANDBOX_TOKEN}\n`);
    return;
  }
  const seed = options.data ? JSON.parse(fs.readFileSync(options.data, 'utf8')) : {};
  const state = new State(seed);
  const log = new RequestLog();
  const scripts = new Scripts();
  const gates = new Gates();
  const ctx = {state, log, scripts, gates, options};
  const control = makeControl(ctx);

  const onRequest = async (req, res) => {
    const isHttp2 = req.httpVersionMajor === 2;
    res.on('error', () => {});
    let url;
    try {
      url = new URL(req.url, 'https://sandbox.invalid');
    } catch {
      res.writeHead(400);
      return res.end();
    }
    const pathName = url.pathname;
    if (options.verbose) process.stderr.write(`sandbox: ${req.method} ${pathName}\n`);
    if (pathName.startsWith(PREFIX)) return control(req, res, url);
    let raw;
    try {
      raw = await readRaw(req);
    } catch (e) {
      return writeAnswer(req, res, jsonAnswer(e.status || 400, {message: 'Request body could not be read',
        code: e.status || 400}), isHttp2);
    }
    const body = await parseBody(req, raw);
    const record = log.add(req, pathName, url.search, raw, body);
    const script = scripts.take(req.method, pathName);
    record.scripted = !!script;
    const finish = () => {
      if (script && script.drop) {
        log.answer(record, 'dropped');
        if (isHttp2 && req.stream) req.stream.close(http2.constants.NGHTTP2_CANCEL);
        else req.socket.destroy();
        return;
      }
      let answer = script && hasOwnBody(script) ? scriptedAnswer(script) : usualAnswer(ctx, req, pathName, body);
      if (script) answer = applyScript(answer, script);
      log.answer(record, answer.status);
      writeAnswer(req, res, answer, isHttp2);
    };
    const delay = script ? Number(script.delayMs || 0) : 0;
    const go = () => (delay > 0 ? setTimeout(finish, delay) : finish());
    if (script && script.hold !== undefined) gates.hold(String(script.hold), record, go);
    else go();
  };

  const tls = loadCerts(options);
  const server = options.http2
    ? http2.createSecureServer({...tls, allowHTTP1: true}, onRequest)
    : https.createServer(tls, onRequest);
  server.on('tlsClientError', () => {});  // refused certificates are the client's business
  const io = new SocketServer(server, {serveClient: false});
  ctx.table = table.attach({io, state, options});

  server.listen(options.port, options.host, () => {
    process.stdout.write(`listening ${server.address().port}\n`);
  });
  server.on('error', (e) => {
    process.stderr.write(`sandbox: ${e.message}\n`);
    process.exit(1);
  });

  const stop = () => process.exit(0);
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  if (options.exitWithStdin) {
    process.stdin.on('end', stop);
    process.stdin.on('close', stop);
    process.stdin.resume();
  }
}

main();
