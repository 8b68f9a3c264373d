'use strict';
// Every request the sandbox receives, with headers and fields in the order they came on the wire.
// Only the control API reads it; the sandbox never prints a request's headers or fields.

const MAX_RECORDS = 10000;

class RequestLog {
  constructor() {
    this.records = [];
    this.seq = 0;
    this.answers = 0;
  }

  add(req, path, query, raw, body) {
    const rawHeaders = [];
    for (let i = 0; i + 1 < req.rawHeaders.length; i += 2) rawHeaders.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
    const record = {
      seq: ++this.seq,
      time: new Date().toISOString(),
      method: req.method,
      path,
      query,
      httpVersion: req.httpVersion,
      headers: {...req.headers},
      rawHeaders,
      contentType: req.headers['content-type'] || '',
      kind: body.kind,
      fields: body.fields.map(([n, v]) => [n, v]),
      files: body.files,
      bodyError: body.error,
      bodyBytes: raw.length,
      body: raw.toString('utf8'),
      scripted: false,
      gate: null,
      held: false,
      answered: null,
      answerSeq: null,
    };
    this.records.push(record);
    if (this.records.length > MAX_RECORDS) this.records.shift();
    return record;
  }

  // The status (or "dropped") a request was answered with, and its place among the answers.
  answer(record, status) {
    record.answered = status;
    record.answerSeq = ++this.answers;
  }

  query({path, method, since} = {}) {
    return this.records.filter((r) => (!path || r.path === path) && (!method || r.method === method.toUpperCase()) &&
        (!since || r.seq > Number(since)));
  }

  clear() {
    this.records = [];
  }
}

module.exports = {RequestLog};
