'use strict';
// Reads a request body whole and splits it into fields in the order they came on the wire.
const busboy = require('busboy');
const {topLevelPairs} = require('./ordered-json');

const MAX_BODY_BYTES = 64 * 1024 * 1024;

function readRaw(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > MAX_BODY_BYTES) {
        reject(Object.assign(new Error('request body too large'), {status: 413}));
        req.destroy();
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function kindOf(contentType) {
  const t = (contentType || '').split(';')[0].trim().toLowerCase();
  if (t === 'multipart/form-data') return 'multipart';
  if (t === 'application/x-www-form-urlencoded') return 'urlencoded';
  if (t === 'application/json') return 'json';
  return t ? 'other' : 'none';
}

function parseMultipart(headers, raw) {
  return new Promise((resolve, reject) => {
    const fields = [];
    const files = [];
    let parser;
    try {
      parser = busboy({headers, limits: {fieldSize: MAX_BODY_BYTES, fields: 10000, parts: 10000}});
    } catch (e) {
      reject(e);
      return;
    }
    parser.on('field', (name, value) => fields.push([name, value]));
    parser.on('file', (name, stream, info) => {
      const parts = [];
      stream.on('data', (d) => parts.push(d));
      stream.on('end', () => {
        const data = Buffer.concat(parts);
        files.push({name, filename: info.filename, mimeType: info.mimeType, size: data.length});
        fields.push([name, data.toString('base64')]);
      });
    });
    parser.on('error', reject);
    parser.on('close', () => resolve({fields, files}));
    parser.end(raw);
  });
}

// Returns {kind, fields: [[name, value]...], files, error}. A body that cannot be read keeps
// kind and raw text and carries the parser's complaint in error; the caller decides the answer.
async function parseBody(req, raw) {
  const kind = kindOf(req.headers['content-type']);
  const out = {kind, fields: [], files: [], error: null};
  try {
    if (kind === 'multipart') {
      const parsed = await parseMultipart(req.headers, raw);
      out.fields = parsed.fields;
      out.files = parsed.files;
    } else if (kind === 'urlencoded') {
      out.fields = Array.from(new URLSearchParams(raw.toString('utf8')));
    } else if (kind === 'json') {
      const pairs = topLevelPairs(raw.toString('utf8'));
      if (pairs === null) out.error = 'JSON body is not an object';
      else out.fields = pairs;
    }
  } catch (e) {
    out.error = String(e.message || e);
  }
  return out;
}

module.exports = {readRaw, parseBody, MAX_BODY_BYTES};
