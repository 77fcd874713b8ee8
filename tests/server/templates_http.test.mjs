// The template downloads over real sockets: headers, methods and refusals as the browser meets them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startServer } from '../support/server.mjs';

let server;
before(async () => { server = await startServer(); });
after(async () => { await server?.stop(); });

function send(method, path) {
  return new Promise((resolve, reject) => {
    const req = http.request(`${server.base}${path}`, { method, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

const docxType = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

test('downloads with their type, file name and no-store', async () => {
  const cases = [
    ['/api/duties/template?places=5', docxType, 'Szablon-dyzurow-5-miejsc.docx'],
    ['/api/duties/template?places=007', docxType, 'Szablon-dyzurow-7-miejsc.docx'],
    ['/api/duties/template?places=%2B7', docxType, 'Szablon-dyzurow-7-miejsc.docx'],
    ['/api/plans/template?kind=lessons', 'text/csv; charset=utf-8', 'Plan-nauczycieli-pusty-szablon.csv'],
    ['/api/plans/template?kind=rooms', 'text/csv; charset=utf-8', 'Plan-sal-pusty-szablon.csv'],
  ];
  for (const [path, type, name] of cases) {
    const answer = await send('GET', path);
    assert.equal(answer.status, 200, path);
    assert.equal(answer.headers['content-type'], type, path);
    assert.equal(answer.headers['content-disposition'], `attachment; filename="${name}"`, path);
    assert.equal(answer.headers['cache-control'], 'no-store', path);
    assert.equal(answer.headers['x-content-type-options'], 'nosniff', path);
    assert.equal(Number(answer.headers['content-length']), answer.body.length, path);
  }
});

test('the CSV templates byte for byte', async () => {
  const cases = [['lessons', 'Nauczyciel;Dzień;Nr lekcji;Od;Do;Sala;Klasy', ';;;;;;', 209],
    ['rooms', 'Sala;Dzień;Nr lekcji;Klasy', ';;;', 132]];
  for (const [kind, header, row, length] of cases) {
    const { body } = await send('GET', `/api/plans/template?kind=${kind}`);
    assert.equal(body.length, length);
    assert.deepEqual(body, Buffer.from(`\ufeff${header}\r\n${`${row}\r\n`.repeat(20)}`, 'utf8'));
  }
});

test('refusals of the query', async () => {
  const cases = [
    ['/api/duties/template?places=+7', 'Podaj liczbę miejsc dyżuru od 1 do 100.'],
    ['/api/duties/template', 'Podaj liczbę miejsc dyżuru od 1 do 100.'],
    ['/api/duties/template?places=2.5', 'Podaj liczbę miejsc dyżuru od 1 do 100.'],
    ['/api/duties/template?places=0', 'Wybierz liczbę miejsc dyżuru od 1 do 100.'],
    ['/api/duties/template?places=101', 'Wybierz liczbę miejsc dyżuru od 1 do 100.'],
    ['/api/duties/template?places=-3', 'Wybierz liczbę miejsc dyżuru od 1 do 100.'],
    ['/api/plans/template?kind=Rooms', 'Wybierz szablon planu nauczycieli lub planu sal.'],
    ['/api/plans/template', 'Wybierz szablon planu nauczycieli lub planu sal.'],
  ];
  for (const [path, message] of cases) {
    const answer = await send('GET', path);
    assert.equal(answer.status, 400, path);
    assert.equal(answer.body.toString('utf8'), `${message}\n`, path);
    assert.equal(answer.headers['content-type'], 'text/plain; charset=utf-8', path);
    assert.equal(answer.headers['cache-control'], 'no-store', path);
  }
});

test('every method but GET is refused with Allow: GET, HEAD included', async () => {
  for (const path of ['/api/duties/template?places=5', '/api/plans/template?kind=rooms']) {
    for (const method of ['POST', 'PUT', 'DELETE', 'HEAD']) {
      const answer = await send(method, path);
      assert.equal(answer.status, 405, `${method} ${path}`);
      assert.equal(answer.headers.allow, 'GET', `${method} ${path}`);
      assert.equal(answer.headers['content-type'], 'text/plain; charset=utf-8');
      assert.equal(answer.body.toString('utf8'), method === 'HEAD' ? '' : 'Użyj pobierania szablonu.\n');
    }
  }
});
