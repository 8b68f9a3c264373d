'use strict';
// Scripted answers: tests queue what the next request(s) to a path get instead of the usual answer.
//
// An answer is an object with any of:
//   status       HTTP status (default: the usual answer's status, or 200 with a body below)
//   statusText   reason phrase sent with the status (HTTP/1.1 only)
//   json         a value sent as the JSON body
//   body         a text sent as the body
//   bodyBase64   bytes sent as the body
//   bytes        a body of this many bytes ("a"), for size limits
//   chunked      send the body in chunks without Content-Length
//   contentType  Content-Type of the body
//   headers      extra response headers
//   delayMs      wait this long before answering (the usual answer is made after the wait)
//   hold         a gate name: wait until the test releases that gate (see gates.js), then any delay
//   malformed    cut the body in half, so JSON no longer parses
//   drop         close the connection without answering
//   times        how many requests this answer serves (default 1; -1 for every request until reset)
// Without json, body, bodyBase64 or bytes the usual answer is sent, changed by the other keys.

class Scripts {
  constructor() {
    this.queues = new Map();
  }

  key(method, path) {
    return `${method ? method.toUpperCase() : '*'} ${path}`;
  }

  add(path, method, answers) {
    const k = this.key(method, path);
    const queue = this.queues.get(k) || [];
    for (const a of answers) queue.push({...a, times: a.times ?? 1});
    this.queues.set(k, queue);
    return queue.length;
  }

  take(method, path) {
    for (const k of [this.key(method, path), this.key(null, path)]) {
      const queue = this.queues.get(k);
      if (!queue || queue.length === 0) continue;
      const answer = queue[0];
      if (answer.times > 0) {
        answer.times -= 1;
        if (answer.times === 0) queue.shift();
      }
      return answer;
    }
    return null;
  }

  pending() {
    const out = {};
    for (const [k, q] of this.queues) if (q.length) out[k] = q.length;
    return out;
  }

  clear() {
    this.queues.clear();
  }
}

function hasOwnBody(answer) {
  return answer.json !== undefined || answer.body !== undefined || answer.bodyBase64 !== undefined ||
      answer.bytes !== undefined;
}

module.exports = {Scripts, hasOwnBody};
