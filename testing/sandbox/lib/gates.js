'use strict';
// Hold/release gates for scripted answers. An answer scripted with `hold: NAME` keeps its request
// waiting at gate NAME until a test releases it, so a test can check "nothing yet" while the answer
// is certainly unsent and choose the order answers go out in. A gate released before its request
// comes lets it through at once. The request log shows each request's gate, whether it is still held,
// and once answered, its status and its place among the answers (`answerSeq`).

class Gates {
  constructor() {
    this.gates = new Map();
  }

  gate(name) {
    let g = this.gates.get(name);
    if (!g) {
      g = {name, released: false, records: [], waiting: []};
      this.gates.set(name, g);
    }
    return g;
  }

  // Scripting a held answer closes its gate anew (names may be reused once their requests went).
  arm(name) {
    const g = this.gates.get(name);
    if (g && g.waiting.length) throw new Error(`gate ${name} still holds a request`);
    this.gates.delete(name);
    this.gate(name);
  }

  // Runs `go` once gate `name` is released (at once when it already is).
  hold(name, record, go) {
    const g = this.gate(name);
    record.gate = name;
    g.records.push(record);
    if (g.released) return go();
    record.held = true;
    g.waiting.push(() => {
      record.held = false;
      go();
    });
  }

  release(name) {
    const g = this.gate(name);
    g.released = true;
    const waiting = g.waiting;
    g.waiting = [];
    for (const go of waiting) go();
    return this.view(g);
  }

  view(g) {
    return {name: g.name, released: g.released, held: g.waiting.length,
      requests: g.records.map((r) => ({seq: r.seq, path: r.path, held: r.held, answered: r.answered,
        answerSeq: r.answerSeq}))};
  }

  query(name) {
    if (name) return this.view(this.gate(name));
    return [...this.gates.values()].map((g) => this.view(g));
  }

  // Held requests are let go (answered as scripted) so no connection is left hanging.
  clear() {
    const all = [...this.gates.keys()];
    for (const name of all) this.release(name);
    this.gates.clear();
  }
}

module.exports = {Gates};
