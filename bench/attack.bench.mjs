// What a hostile local program can make the server spend: the peak resident memory of a fresh
// server under each attack, and how long /api/health took to answer while it lasted.
//   deep DOCX      four uploads at once, again and again for 3 s, each a ~20 KB DOCX whose
//                  document opens millions of nested elements (or, in the second kind, tables)
//   idle headers   100 connections that send POST /api/state headers announcing 25 MiB (half of
//                  them with a foreign Host) and then nothing
//   many reads     1000 concurrent GET /api/state of a ~5 MB document
// Linux only (the peak is the process's VmHWM).   node bench/attack.bench.mjs
import { spawn } from 'node:child_process';
import { writeFileSync, mkdirSync, readFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { freshDirectory, startServer } from '../tests/support/server.mjs';
import { zip } from '../tests/support/zip.mjs';
import { documentXml, wordNamespace } from '../tests/server/docx_zip.mjs';
import { schoolDocument } from './school_document.mjs';

const MB = 1024 * 1024;
const peakOf = (server) => Number(readFileSync(`/proc/${server.child.pid}/status`, 'utf8').match(/^VmHWM:\s+(\d+) kB/m)[1]) * 1024;

// Asks /api/health every 50 ms until `done` settles; the longest wait and whether all answered.
// The asking runs in a process of its own, so that the attacking one, busy with its sockets,
// does not hold up the answers it would time.
const prober = `
  const waits = []; let failed = 0, stop = false;
  process.on('message', () => { stop = true; });
  while (!stop) {
    const started = performance.now();
    try {
      const res = await fetch(process.argv[1], { signal: AbortSignal.timeout(10000) });
      if ((await res.text()) !== 'pelivo-zastepstwa-0.1') failed++;
    } catch { failed++; }
    waits.push(performance.now() - started);
    await new Promise((r) => setTimeout(r, 50));
  }
  process.send({ waits, failed }, () => process.exit(0));
`;
async function healthDuring(server, done) {
  const child = spawn(process.execPath, ['--input-type=module', '-e', prober, `${server.base}/api/health`],
    { stdio: ['ignore', 'ignore', 'ignore', 'ipc'] });
  const report = new Promise((resolve) => child.once('message', resolve));
  await done.catch(() => {});
  child.send('stop');
  const { waits, failed } = await report;
  const sorted = [...waits].sort((a, b) => a - b);
  return { longest: sorted.at(-1), median: sorted[Math.floor(sorted.length / 2)], asked: waits.length, failed };
}

// One raw request; resolves with the status line's code once the server has closed, counting
// the answer's bytes without keeping them.
function exchange(port, head, body = Buffer.alloc(0)) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    let first = null;
    let bytes = 0;
    socket.on('data', (chunk) => { first ??= chunk.subarray(0, 16).toString(); bytes += chunk.length; });
    socket.on('error', () => {});
    socket.on('close', () => resolve({ status: first ? Number(first.split(' ')[1]) : 0, bytes }));
    socket.end(Buffer.concat([Buffer.from(head), body]));
  });
}

async function measure(name, prepare, attack) {
  const appData = freshDirectory('pelivo-attack-');
  prepare?.(appData);
  const server = await startServer({ appData });
  try {
    const before = peakOf(server);
    const started = performance.now();
    const run = attack(server);
    const health = await healthDuring(server, run);
    const outcome = await run;
    const seconds = (performance.now() - started) / 1000;
    console.log(`${name}: peak ${(peakOf(server) / MB).toFixed(1)} MB (at start ${(before / MB).toFixed(1)} MB), `
      + `${outcome}, ${seconds.toFixed(1)} s; health asked ${health.asked} times, median ${health.median.toFixed(0)} ms, `
      + `longest ${health.longest.toFixed(0)} ms, `
      + `${health.failed} unanswered`);
  } finally {
    await server.stop();
  }
}

// Deeply nested DOCX uploads: a few thousand levels are refused as malformed XML.
const deepElements = zip([['word/document.xml', documentXml('<a>'.repeat(6_900_000)), true]]);
const deepTables = zip([['word/document.xml',
  `<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="${wordNamespace}"><w:body><w:tbl xmlns="${wordNamespace}">${'<tbl>'.repeat(4_000_000)}</w:tbl></w:body></w:document>`, true]]);
console.log(`deep DOCX uploads: ${(deepElements.length / 1024).toFixed(0)} KB (6.9 million elements) and `
  + `${(deepTables.length / 1024).toFixed(0)} KB (4 million tables)`);
const docxHead = (port, body) => `POST /api/docx HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nOrigin: http://127.0.0.1:${port}\r\n`
  + `Content-Type: application/octet-stream\r\nContent-Length: ${body.length}\r\nConnection: close\r\n\r\n`;
await measure('deep DOCX, four at once for 3 s', null, async (server) => {
  const uploads = [deepElements, deepTables, deepElements, deepTables];
  const statuses = new Map();
  for (const until = performance.now() + 3000; performance.now() < until;) {
    const answers = await Promise.all(uploads.map((body) => exchange(server.port, docxHead(server.port, body), body)));
    for (const { status } of answers) statuses.set(status, (statuses.get(status) ?? 0) + 1);
  }
  return `answers ${[...statuses].map(([status, count]) => `${count} × ${status}`).join(', ')}`;
});

// Headers that announce a large body which never comes.
await measure('100 idle 25 MiB headers', null, async (server) => {
  const sockets = [];
  for (let i = 0; i < 100; i++) {
    const host = i % 2 ? `127.0.0.1:${server.port}` : 'example.com';
    const socket = net.connect(server.port, '127.0.0.1');
    socket.on('error', () => {});
    socket.write(`POST /api/state HTTP/1.1\r\nHost: ${host}\r\nOrigin: http://127.0.0.1:${server.port}\r\n`
      + 'Content-Type: application/json\r\nContent-Length: 26214400\r\n\r\n{"revision":1,');
    sockets.push(socket);
  }
  await new Promise((r) => setTimeout(r, 3000));
  for (const socket of sockets) socket.destroy();
  return '100 connections held 3 s';
});

// Many windows reading the same large document at once.
const doc = schoolDocument();
await measure('1000 concurrent reads', (appData) => {
  mkdirSync(path.join(appData, 'PelivoZastepstwa'), { recursive: true });
  writeFileSync(path.join(appData, 'PelivoZastepstwa', 'dane.json'), doc);
}, async (server) => {
  const head = `GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nConnection: close\r\n\r\n`;
  const answers = await Promise.all(Array.from({ length: 1000 }, () => exchange(server.port, head)));
  const whole = answers.filter((a) => a.status === 200 && a.bytes > doc.length).length;
  return `${whole} of 1000 whole answers of ${(doc.length / MB).toFixed(1)} MB`;
});
