// What a hostile local program can make the server spend: refused requests are answered from
// their header, announced bodies take memory only as their bytes arrive.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import net from 'node:net';
import { startServer, windows } from '../support/server.mjs';
import { parseAnswer } from '../support/http.mjs';

const MB = 1024 * 1024;

// Peak and current resident memory of the server process, in bytes. Under Wine the process is
// Wine's, whose memory says little of the program's: there only the answers are checked.
const memoryChecked = !windows;
function memoryOf(server) {
  const status = readFileSync(`/proc/${server.child.pid}/status`, 'utf8');
  const kb = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))[1]) * 1024;
  return { peak: kb('VmHWM'), now: kb('VmRSS') };
}

// Opens a connection, sends only `head` and resolves with the answer as far as it has come once
// the server closes or `ms` pass; the socket is handed back to be closed by the caller.
function headerOnly(port, head, ms = 3000) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    const chunks = [];
    const done = () => resolve({ socket, answer: chunks.length ? parseAnswer(Buffer.concat(chunks)) : null });
    const timer = setTimeout(done, ms);
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', () => {});
    socket.on('end', () => { clearTimeout(timer); done(); });
    socket.write(`${head}\r\n\r\n`);
  });
}

test('a request refused by its header is answered before its announced body arrives', async () => {
  const server = await startServer();
  const own = `Host: 127.0.0.1:${server.port}`;
  const page = `Origin: ${server.base}`;
  const big = 'Content-Length: 26214400';
  try {
    const cases = [
      [`POST /api/state HTTP/1.1\r\nHost: example.com\r\n${page}\r\nContent-Type: application/json\r\n${big}`, 403, 'host\n'],
      [`POST /api/state HTTP/1.1\r\n${own}\r\nOrigin: http://evil.example\r\nContent-Type: application/json\r\n${big}`, 403, 'origin\n'],
      [`POST /api/state HTTP/1.1\r\n${own}\r\n${page}\r\nContent-Type: text/plain\r\n${big}`, 403, 'origin\n'],
      [`PUT /api/state HTTP/1.1\r\n${own}\r\n${page}\r\n${big}`, 405, 'method\n'],
      [`PUT /api/docx HTTP/1.1\r\n${own}\r\n${page}\r\nContent-Length: 15728640`, 403, 'origin\n'],
      [`POST /api/duties/template?places=3 HTTP/1.1\r\n${own}\r\n${big}`, 405, 'Użyj pobierania szablonu.\n'],
    ];
    for (const [head, status, text] of cases) {
      const { socket, answer } = await headerOnly(server.port, head);
      socket.destroy();
      assert.ok(answer, `no answer to: ${head.split('\r\n')[0]}`);
      assert.equal(answer.status, status, head);
      assert.equal(answer.body.toString(), text, head);
    }
  } finally {
    await server.stop();
  }
});

test('many admitted saves that announce 25 MB and send nothing take little memory; health answers', async () => {
  const server = await startServer();
  const head = `POST /api/state HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nOrigin: ${server.base}\r\n`
    + 'Content-Type: application/json\r\nContent-Length: 26214400';
  const sockets = [];
  try {
    for (let i = 0; i < 60; i++) {
      const socket = net.connect(server.port, '127.0.0.1');
      socket.on('error', () => {});
      socket.write(`${head}\r\n\r\n{"revision":1,"pad":"`);
      sockets.push(socket);
    }
    // The headers are taken one after another; memory committed for them shows within moments.
    for (let i = 0; i < 10; i++) {
      const health = await fetch(`${server.base}/api/health`);
      assert.equal(await health.text(), 'pelivo-zastepstwa-0.1');
      if (memoryChecked) assert.ok(memoryOf(server).peak < 100 * MB, `peak ${Math.round(memoryOf(server).peak / MB)} MB`);
      await new Promise((r) => setTimeout(r, 200));
    }
  } finally {
    for (const socket of sockets) socket.destroy();
    await server.stop();
  }
});

test('after large requests the idle server gives its memory back', { skip: !memoryChecked }, async () => {
  const server = await startServer();
  const save = (revision, size) => fetch(`${server.base}/api/state`, {
    method: 'POST',
    headers: { Origin: server.base, 'Content-Type': 'application/json' },
    body: `{"revision":${revision},"pad":"${'p'.repeat(size)}"}`,
  });
  try {
    // Documents of falling sizes, each read back by several windows at once.
    let revision = 1;
    for (const size of [24, 16, 8, 4].map((n) => n * MB)) {
      assert.equal((await save(revision++, size)).status, 200);
      const reads = await Promise.all(Array.from({ length: 4 }, () => fetch(`${server.base}/api/state`)));
      for (const read of reads) assert.equal((await read.arrayBuffer()).byteLength > size, true);
    }
    assert.ok(memoryOf(server).peak > 25 * MB, 'the requests were large');
    let now = memoryOf(server).now;
    for (let i = 0; i < 20 && now >= 20 * MB; i++) {
      await new Promise((r) => setTimeout(r, 100));
      now = memoryOf(server).now;
    }
    assert.ok(now < 20 * MB, `idle at ${Math.round(now / MB)} MB`);
  } finally {
    await server.stop();
  }
});
