// The front guard, the route table and the embedded files, as they cross the wire.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startServer, root } from '../support/server.mjs';
import { rawRequest, get } from '../support/http.mjs';

let server;
before(async () => { server = await startServer(); });
after(async () => { await server.stop(); });

test('the Host must be the listen address, byte for byte, whatever the path', async () => {
  const port = server.port;
  const refused = [
    `Host: localhost:${port}`, 'Host: 127.0.0.1', `Host: 127.0.0.1:${port}.`, `Host: 127.0.0.1:0${port}`,
    `Host: 127.0.0.1:${port}:`, `Host: 127.0.0.l:${port}`, '',
  ];
  for (const host of refused) {
    for (const target of ['/', '/app.js', '/api/state', '/api/health', '/nope']) {
      const res = await rawRequest(port, `GET ${target} HTTP/1.1${host ? `\r\n${host}` : ''}`);
      assert.equal(res.status, 403, `${host} ${target}`);
      assert.equal(res.body.toString(), 'host\n');
      assert.equal(res.headers['content-type'], 'text/plain; charset=utf-8');
      assert.equal(res.headers['cache-control'], undefined);
    }
  }
  // An absolute target names the host itself, and that is what counts.
  const absoluteOk = await rawRequest(port, `GET http://127.0.0.1:${port}/api/health HTTP/1.1\r\nHost: evil.example`);
  assert.equal(absoluteOk.status, 200);
  const absoluteBad = await rawRequest(port, `GET http://localhost:${port}/api/health HTTP/1.1\r\nHost: 127.0.0.1:${port}`);
  assert.equal(absoluteBad.status, 403);
});

test('every answer carries nosniff and no-store; the health route answers any method', async () => {
  for (const method of ['GET', 'POST', 'PUT', 'DELETE', 'OPTIONS', 'PATCH']) {
    const res = await rawRequest(server.port, `${method} /api/health?x=1 HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nContent-Length: 3`, Buffer.from('abc'));
    assert.equal(res.status, 200, method);
    assert.equal(res.body.toString(), 'pelivo-zastepstwa-0.1');
    assert.equal(res.headers['content-type'], 'text/plain; charset=utf-8');
    assert.equal(res.headers['x-content-type-options'], 'nosniff');
    assert.equal(res.headers['cache-control'], 'no-store');
  }
  // A target that cannot be read is refused, and that answer is not kept by the browser either.
  const unreadable = await get(server, '/api/state%?x=1');
  assert.equal(unreadable.status, 400);
  assert.equal(unreadable.headers['x-content-type-options'], 'nosniff');
  assert.equal(unreadable.headers['cache-control'], 'no-store');
});

test('front-end files with their content types', async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8', 'ui/index.html'],
    ['/app.js?v=0.3.1', 'text/javascript; charset=utf-8', 'ui/app.js'],
    ['/engine.js', 'text/javascript; charset=utf-8', 'ui/engine.js'],
    ['/seed.json', 'application/json', 'ui/seed.json'],
    ['/vendor/pdf.mjs', 'text/javascript; charset=utf-8', 'node_modules/pdfjs-dist/build/pdf.mjs'],
    ['/vendor/pdf.worker.mjs', 'text/javascript; charset=utf-8', 'node_modules/pdfjs-dist/build/pdf.worker.mjs'],
    ['/vendor/PDFJS-LICENSE.txt', 'text/plain; charset=utf-8', 'node_modules/pdfjs-dist/LICENSE'],
  ];
  for (const [target, type, file] of cases) {
    const res = await get(server, target);
    assert.equal(res.status, 200, target);
    assert.equal(res.headers['content-type'], type, target);
    assert.equal(res.headers['accept-ranges'], 'bytes');
    assert.equal(res.headers['cache-control'], 'no-store');
    assert.equal(res.headers['last-modified'], undefined);
    assert.equal(res.headers.etag, undefined);
    assert.ok(res.body.equals(readFileSync(path.join(root, file))), target);
    assert.equal(Number(res.headers['content-length']), res.body.length);
  }
  const post = await rawRequest(server.port, `POST /engine.js HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nContent-Length: 2`, Buffer.from('{}'));
  assert.equal(post.status, 200);
  assert.ok(post.body.equals(readFileSync(path.join(root, 'ui/engine.js'))));
  const head = await rawRequest(server.port, `HEAD /engine.js HTTP/1.1\r\nHost: 127.0.0.1:${server.port}`);
  assert.equal(head.status, 200);
  assert.equal(Number(head.headers['content-length']), readFileSync(path.join(root, 'ui/engine.js')).length);
  assert.equal(head.body.length, 0);
});

test('redirects to the clean path, the index page and directories', async () => {
  const cases = [
    ['//app.js', '/app.js'],
    ['/vendor/../app.js?v=2', '/app.js?v=2'],
    ['/./seed.json', '/seed.json'],
    ['/vendor/.', '/vendor'],
    ['/api//state', '/api/state'],
    ['/index.html', './'],
    ['/index.html?v=1', './?v=1'],
    ['/vendor/index.html', './'],
    ['/vendor', 'vendor/'],
    ['/vendor?x=1', 'vendor/?x=1'],
    ['/app.js/', '../app.js'],
  ];
  for (const [target, location] of cases) {
    const res = await get(server, target);
    assert.equal(res.status, 301, target);
    assert.equal(res.headers.location, location, target);
  }
});

test('unknown paths are 404 without Cache-Control; API paths match only themselves', async () => {
  for (const target of ['/nope', '/api/other', '/api/state/', '/api/state/x', '/api/health/', '/vendor/nope.mjs', '/API/state']) {
    const res = await get(server, target);
    assert.equal(res.status, 404, target);
    assert.equal(res.body.toString(), '404 page not found\n');
    assert.equal(res.headers['content-type'], 'text/plain; charset=utf-8');
    assert.equal(res.headers['x-content-type-options'], 'nosniff');
    assert.equal(res.headers['cache-control'], undefined, target);
  }
});

test('the vendor directory lists its three files', async () => {
  const res = await get(server, '/vendor/');
  assert.equal(res.status, 200);
  assert.equal(res.headers['content-type'], 'text/html; charset=utf-8');
  const links = [...res.body.toString().matchAll(/href="([^"]+)"/g)].map((m) => m[1]);
  assert.deepEqual(links, ['PDFJS-LICENSE.txt', 'pdf.mjs', 'pdf.worker.mjs']);
});

test('byte ranges', async () => {
  const whole = readFileSync(path.join(root, 'ui/seed.json'));
  const cases = [
    ['bytes=0-9', 206, whole.subarray(0, 10), `bytes 0-9/${whole.length}`],
    ['bytes=-5', 206, whole.subarray(whole.length - 5), `bytes ${whole.length - 5}-${whole.length - 1}/${whole.length}`],
    ['bytes=10-', 206, whole.subarray(10), `bytes 10-${whole.length - 1}/${whole.length}`],
    [`bytes=${whole.length}-`, 416, null, `bytes */${whole.length}`],
    ['bytes=0-1,4-5', 200, whole, undefined],
  ];
  for (const [range, status, body, contentRange] of cases) {
    const res = await get(server, '/seed.json', `\r\nRange: ${range}`);
    assert.equal(res.status, status, range);
    assert.equal(res.headers['content-range'], contentRange, range);
    if (body) assert.ok(res.body.equals(body), range);
  }
});

test('keep-alive serves several requests on one connection', async () => {
  const host = `Host: 127.0.0.1:${server.port}`;
  const res = await rawRequest(server.port, `GET /api/health HTTP/1.1\r\n${host}\r\n\r\nGET /api/health HTTP/1.1\r\n${host}\r\nConnection: close`);
  assert.equal(res.status, 200);
  assert.equal(res.body.toString().split('pelivo-zastepstwa-0.1').length, 3);
});
