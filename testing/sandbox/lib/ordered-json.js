'use strict';
// JSON.parse moves integer-like keys to the front; the request log keeps the sender's order, so
// the top-level members of a JSON body are read here as [key, value] pairs in wire order.
// Values keep JSON.parse's reading; only the member order of the top-level object is ours.

function topLevelPairs(text) {
  const value = JSON.parse(text);  // validates; throws on malformed input
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return null;
  const pairs = [];
  let i = skipWs(text, 0);
  if (text[i] !== '{') return null;
  i = skipWs(text, i + 1);
  if (text[i] === '}') return pairs;
  for (;;) {
    const keyEnd = endOfString(text, i);
    const key = JSON.parse(text.slice(i, keyEnd));
    i = skipWs(text, keyEnd);
    i = skipWs(text, i + 1);  // ':'
    const valueEnd = endOfValue(text, i);
    pairs.push([key, JSON.parse(text.slice(i, valueEnd))]);
    i = skipWs(text, valueEnd);
    if (text[i] === ',') {
      i = skipWs(text, i + 1);
      continue;
    }
    return pairs;
  }
}

function skipWs(text, i) {
  while (i < text.length && ' \t\r\n'.includes(text[i])) i++;
  return i;
}

function endOfString(text, i) {
  for (let j = i + 1; j < text.length; j++) {
    if (text[j] === '\\') j++;
    else if (text[j] === '"') return j + 1;
  }
  throw new SyntaxError('unterminated string');
}

function endOfValue(text, i) {
  const c = text[i];
  if (c === '"') return endOfString(text, i);
  if (c === '{' || c === '[') {
    let depth = 0;
    for (let j = i; j < text.length; j++) {
      const d = text[j];
      if (d === '"') j = endOfString(text, j) - 1;
      else if (d === '{' || d === '[') depth++;
      else if (d === '}' || d === ']') {
        depth--;
        if (depth === 0) return j + 1;
      }
    }
    throw new SyntaxError('unterminated value');
  }
  let j = i;
  while (j < text.length && !',}] \t\r\n'.includes(text[j])) j++;
  return j;
}

module.exports = {topLevelPairs};
