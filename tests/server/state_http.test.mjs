// The data store over real sockets: body limits, concurrent saves, a process killed mid-save.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { startServer, windows } from '../support/server.mjs';
import { rawRequest } from '../support/http.mjs';

const LIMIT = 26214400;

// A valid document of exactly `size` bytes with the given revision.
function documentOfSize(revision, size) {
  const head = `{"revision":${revision},"pad":"`;
  return Buffer.from(head + 'a'.repeat(size - head.length - 2) + '"}');
}

function post(server, body, headers = {}) {
  return fetch(`${server.base}/api/state`, {
    method: 'POST',
    headers: { Origin: server.base, 'Content-Type': 'application/json', ...headers },
    body,
  });
}

test('a body of exactly the limit is read; one byte more is refused, also when chunked', async () => {
  const server = await startServer();
  try {
    const exact = documentOfSize(1, LIMIT);
    const accepted = await post(server, exact);
    assert.equal(accepted.status, 200);
    assert.equal(await accepted.text(), '{"ok":true}');
    assert.ok(readFileSync(path.join(server.dataDir, 'dane.json')).equals(exact));

    const over = documentOfSize(2, LIMIT + 1);
    const refused = await rawRequest(server.port,
      `POST /api/state HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nOrigin: ${server.base}\r\nContent-Type: application/json\r\nContent-Length: ${over.length}`, over);
    assert.equal(refused.status, 400);
    assert.equal(refused.body.toString(), 'Nieprawidłowe dane\n');

    // Without a declared length the reader stops at the limit.
    const viaStream = await rawRequest(server.port,
      `POST /api/state HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nOrigin: ${server.base}\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked`,
      Buffer.concat([Buffer.from(`${over.length.toString(16)}\r\n`), over, Buffer.from('\r\n0\r\n\r\n')]));
    assert.equal(viaStream.status, 400);
    assert.equal(JSON.parse(readFileSync(path.join(server.dataDir, 'dane.json'), 'utf8')).revision, 1);
  } finally {
    await server.stop();
  }
});

test('wrong origin, type and method refusals on the wire', async () => {
  const server = await startServer();
  try {
    const cases = [
      [{ Origin: `http://localhost:${server.port}` }, 403, 'origin\n'],
      [{ 'Content-Type': 'text/plain' }, 403, 'origin\n'],
      [{}, 200, '{"ok":true}'],
    ];
    for (const [headers, status, text] of cases) {
      const res = await post(server, '{"revision":1}', headers);
      assert.equal(res.status, status);
      assert.equal(await res.text(), text);
    }
    for (const method of ['PUT', 'DELETE', 'HEAD', 'get']) {
      const res = await rawRequest(server.port, `${method} /api/state HTTP/1.1\r\nHost: 127.0.0.1:${server.port}`);
      assert.equal(res.status, 405, method);
    }
    const state = await fetch(`${server.base}/api/state?x=1`);
    assert.equal(state.headers.get('content-type'), 'application/json; charset=utf-8');
    assert.equal(await state.text(), '{"revision":1}');
  } finally {
    await server.stop();
  }
});

test('twenty concurrent saves of the same revision: exactly one is accepted', async () => {
  const server = await startServer();
  try {
    assert.equal((await post(server, '{"revision":1,"who":"first"}')).status, 200);
    const bodies = Array.from({ length: 20 }, (_, i) => `{"revision":2,"who":${i},"pad":"${'x'.repeat(200000)}"}`);
    const answers = await Promise.all(bodies.map((body) => post(server, body)));
    const statuses = answers.map((a) => a.status).sort();
    assert.deepEqual(statuses, [200, ...Array(19).fill(409)]);
    const winner = bodies[answers.findIndex((a) => a.status === 200)];
    assert.equal(readFileSync(path.join(server.dataDir, 'dane.json'), 'utf8'), winner);
    assert.equal(readFileSync(path.join(server.dataDir, 'dane.json.bak'), 'utf8'), '{"revision":1,"who":"first"}');
    if (!windows) {  // Windows has no file modes; the files take the user's folder's access rules
      for (const name of ['dane.json', 'dane.json.bak']) {
        assert.equal(statSync(path.join(server.dataDir, name)).mode & 0o777, 0o600, name);
      }
      assert.equal(statSync(server.dataDir).mode & 0o777, 0o700);
    }
  } finally {
    await server.stop();
  }
});

test('two processes sharing one data directory never both accept the same revision', async () => {
  const first = await startServer();
  const second = await startServer({ appData: first.appData });
  try {
    assert.equal((await post(first, '{"revision":1}')).status, 200);
    const body = (n) => `{"revision":2,"from":${n},"pad":"${'y'.repeat(500000)}"}`;
    const answers = await Promise.all([0, 1, 2, 3, 4, 5].map((n) => post(n % 2 ? first : second, body(n))));
    assert.equal(answers.filter((a) => a.status === 200).length, 1);
  } finally {
    await second.stop();
    await first.stop();
  }
});

test('saves in one process while another reads the same directory: no save fails', async () => {
  // On Windows a file open for reading cannot be replaced; readers take the data lock too.
  const writer = await startServer();
  const reader = await startServer({ appData: writer.appData });
  try {
    let saving = true;
    const reads = (async () => {
      let count = 0;
      while (saving) {
        const res = await fetch(`${reader.base}/api/state`);
        assert.equal(res.status, 200);
        JSON.parse(await res.text());
        count++;
      }
      return count;
    })();
    for (let revision = 1; revision <= 40; revision++) {
      const res = await post(writer, JSON.stringify({ revision, pad: 'r'.repeat(100000) }));
      assert.equal(res.status, 200, await res.text());
    }
    saving = false;
    assert.ok((await reads) > 0);
    assert.equal(JSON.parse(readFileSync(path.join(writer.dataDir, 'dane.json'), 'utf8')).revision, 40);
  } finally {
    await reader.stop();
    await writer.stop();
  }
});

test('a process killed in the middle of a stream of saves leaves one of the sent documents', async () => {
  const server = await startServer();
  const sent = new Map();
  let acknowledged = 0;
  let stopped = false;
  const stream = (async () => {
    for (let revision = 1; !stopped; revision++) {
      const body = JSON.stringify({ revision, pad: 'z'.repeat(300000 + revision) });
      sent.set(revision, body);
      try {
        const res = await post(server, body);
        if (res.status !== 200) break;
        acknowledged = revision;
      } catch { break; }
    }
  })();
  await new Promise((r) => setTimeout(r, 400 + Math.random() * 400));
  process.kill(server.child.pid, 'SIGKILL');
  stopped = true;
  await stream;
  try {
    assert.ok(acknowledged > 0, 'some saves went through before the kill');
    const stored = readFileSync(path.join(server.dataDir, 'dane.json'), 'utf8');
    const { revision } = JSON.parse(stored);
    assert.equal(stored, sent.get(revision));
    assert.ok(revision >= acknowledged);
  } finally {
    await server.stop();
  }
});
