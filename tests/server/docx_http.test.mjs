// POST /api/docx over real sockets: refusals in their order, the body limit, the answer's type.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startServer } from '../support/server.mjs';
import { documentXml } from './docx_zip.mjs';
import { zip } from '../support/zip.mjs';

const LIMIT = 15728640;
let server;

before(async () => { server = await startServer(); });
after(async () => { await server?.stop(); });

// One request through node:http, which sends any Origin and any body length as given.
function send(method, path, { headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(`${server.base}${path}`, { method, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

const postDocx = (body, headers = { Origin: server.base }) => send('POST', '/api/docx', { headers, body });

function assertPlain(answer, status, message) {
  assert.equal(answer.status, status);
  assert.equal(answer.body.toString('utf8'), `${message}\n`);
  assert.equal(answer.headers['content-type'], 'text/plain; charset=utf-8');
  assert.equal(answer.headers['x-content-type-options'], 'nosniff');
  assert.equal(answer.headers['cache-control'], 'no-store');
}

const oneTable = zip([['word/document.xml', documentXml(
  '<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Godziny</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>a&lt;b</w:t></w:r></w:p></w:tc></w:tr></w:tbl>')]]);

test('refusals before the body is looked at', async () => {
  const cases = [
    ['GET', { Origin: server.base }, undefined],
    ['PUT', { Origin: server.base }, oneTable],
    ['POST', {}, oneTable],
    ['POST', { Origin: `http://localhost:${server.port}` }, oneTable],
    ['POST', { Origin: `${server.base}/` }, oneTable],
    ['POST', { Origin: `https://127.0.0.1:${server.port}` }, oneTable],
  ];
  for (const [method, headers, body] of cases) {
    assertPlain(await send(method, '/api/docx', { headers, body }), 403, 'origin');
  }
  const head = await send('HEAD', '/api/docx', { headers: { Origin: server.base } });
  assert.equal(head.status, 403);
  assert.equal(head.body.length, 0);
});

test('the tables as compact JSON, without a charset, whatever type the request names', async () => {
  for (const headers of [{ Origin: server.base }, { Origin: server.base, 'Content-Type': 'text/plain' }]) {
    const answer = await postDocx(oneTable, headers);
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-type'], 'application/json');
    assert.equal(answer.headers['cache-control'], 'no-store');
    assert.equal(answer.body.toString('utf8'), '[[["Godziny","a\\u003cb"]]]\n');
  }
});

test('each fault of the file has its own refusal', async () => {
  const cases = [
    [Buffer.from('%PDF-1.7\n%%EOF\n'), 'Błędny DOCX'],
    [Buffer.alloc(0), 'Błędny DOCX'],
    [zip([['content.xml', '<office:document-content/>']]), 'Brak tabel w DOCX'],
    [zip([['word/document.xml', documentXml('<w:tbl>')]]), 'Błędny XML'],
  ];
  for (const [body, message] of cases) assertPlain(await postDocx(body), 400, message);
});

test('a body of exactly the limit is read; one byte more is refused as too large', async () => {
  const exact = Buffer.alloc(LIMIT, 0x61);
  assertPlain(await postDocx(exact), 400, 'Błędny DOCX');
  assertPlain(await postDocx(Buffer.alloc(LIMIT + 1, 0x61)), 400, 'Za duży plik');
});

test('a much larger upload still gets its refusal rather than a broken connection', async () => {
  const answer = await fetch(`${server.base}/api/docx`, {
    method: 'POST', headers: { Origin: server.base }, body: Buffer.alloc(40 * 1024 * 1024, 0x62),
  });
  assert.equal(answer.status, 400);
  assert.equal(await answer.text(), 'Za duży plik\n');
});

test('the duty template, downloaded and posted back unchanged, gives its five empty tables', async () => {
  for (const places of [1, 3, 5, 7, 100]) {
    const template = await fetch(`${server.base}/api/duties/template?places=${places}`);
    assert.equal(template.status, 200);
    const answer = await postDocx(Buffer.from(await template.arrayBuffer()));
    assert.equal(answer.status, 200);
    const tables = JSON.parse(answer.body.toString('utf8'));
    const header = ['Godziny', ...Array.from({ length: places }, (_, i) => `Miejsce ${i + 1} — wpisz nazwę i sale`)];
    const data = ['HH:MM–HH:MM', ...Array(places).fill('')];
    assert.deepEqual(tables, Array(5).fill([header, ...Array(8).fill(data)]), `${places} places`);
  }
});
