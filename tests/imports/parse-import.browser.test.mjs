// parseImport in Chromium against the real server: real File objects for every format and kind,
// the size and dispatch rules, and the server's own DOCX template filled in and sent back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openImportPage } from './import-page.mjs';
import { unzip, zip } from '../support/zip.mjs';

let ctx;
before(async () => { ctx = await openImportPage(); });
after(async () => { await ctx?.close(); });

const S = { teachers: ['Kowalski Jan', 'Nowak Anna', 'ks. Wiśniewski Piotr'] };
const LIMIT = 25 * 1024 * 1024;

// A File of `size` bytes made in the page, so no 25 MiB crosses the test channel.
const sized = (name, size, kind, doc) => ctx.page.evaluate(async ({ name, size, kind, doc }) => {
  const { parseImport } = await import('/imports.js');
  const head = new TextEncoder().encode('Sala;Dzień;Nr lekcji\n12;Wtorek;3\n');
  const bytes = new Uint8Array(size).fill(0x20);
  bytes.set(head.subarray(0, Math.min(head.length, size)));
  try {
    return { records: await parseImport(new File([bytes], name), kind, doc) };
  } catch (error) {
    return { error: error.message };
  }
}, { name, size, kind, doc });

test('size and dispatch', async (t) => {
  const cases = [
    ['exactly 25 MiB passes', 'sale.csv', LIMIT, 'rooms', S, { records: [{ room: '12', day: 1, lesson: 3 }] }],
    ['one byte more is refused', 'sale.csv', LIMIT + 1, 'rooms', S, { error: 'Plik przekracza 25 MB.' }],
    ['a 30 MB txt gets the size message', 'sale.txt', 30 * 1000 * 1000, 'rooms', S, { error: 'Plik przekracza 25 MB.' }],
    ['duties without teachers, even oversized', 'grafik.txt', LIMIT + 1, 'duties', { teachers: [] }, { error: 'Najpierw wgraj plan nauczycieli, a dopiero potem grafik dyżurów.' }],
    ['PDF for duties', 'grafik.pdf', 10, 'duties', S, { error: 'Grafik dyżurów importuj z DOCX lub CSV.' }],
    ['other formats', 'plan.xlsx', 10, 'lessons', S, { error: 'Nieobsługiwany format pliku.' }],
    ['upper-case extension', 'SALE.CSV', 40, 'rooms', S, { records: [{ room: '12', day: 1, lesson: 3 }] }],
  ];
  for (const [name, file, size, kind, doc, expected] of cases) {
    await t.test(name, async () => assert.deepStrictEqual(await sized(file, size, kind, doc), expected));
  }
});

test('CSV and JSON files of each kind', async (t) => {
  const cases = [
    ['lessons CSV from the template headers', 'plan.csv', '\ufeffNauczyciel;Dzień;Nr lekcji;Od;Do;Sala;Klasy\r\nNowak  Anna;środa;2;8:55;9:40;214 ;1a 2b\r\n;;;;;;\r\n', 'lessons',
      [{ teacher: 'Nowak Anna', day: 2, lesson: 2, start: '08:55', end: '09:40', room: '214', classes: ['1a', '2b'] }]],
    ['rooms CSV with commas', 'sale.csv', 'Sala,Dzień,Nr lekcji,Klasy,Uwagi\n214,0,16,"1a,2b",x\n', 'rooms',
      [{ room: '214', day: 0, lesson: 16, classes: ['1a', '2b'], Uwagi: 'x' }]],
    ['duties CSV', 'grafik.csv', 'Nauczyciel;Dzień;Od;Do;Miejsce dyżuru\nks. Wiśniewski P.;Piątek;11:25;11:40;Boisko\n', 'duties',
      [{ teacher: 'ks. Wiśniewski Piotr', day: 4, start: '11:25', end: '11:40', zone: 'Boisko', zoneLabel: 'Boisko' }]],
    ['lessons JSON', 'plan.json', JSON.stringify({ lessons: [{ teacher: 'Nowak Anna', day: 'Czwartek', lesson: 0, start: '07:10', end: '07:55' }] }), 'lessons',
      [{ teacher: 'Nowak Anna', day: 3, lesson: 0, start: '07:10', end: '07:55', room: '', classes: [] }]],
    ['rooms JSON by_room', 'sale.json', JSON.stringify({ by_room: { 12: { Wtorek: { 3: { classes: ['4a'] } } } } }), 'rooms',
      [{ room: '12', day: 1, lesson: 3, classes: ['4a'] }]],
    ['duties JSON assignments', 'grafik.json', JSON.stringify({ assignments: [{ teacher: 'Kowalski J.', day: 1, start: '09:40', end: '09:50', zone: 'A', zoneLabel: 'Parter 001' }] }), 'duties',
      [{ teacher: 'Kowalski Jan', day: 1, start: '09:40', end: '09:50', zone: 'A', zoneLabel: 'Parter 001' }]],
  ];
  for (const [name, file, text, kind, records] of cases) {
    await t.test(name, async () => assert.deepStrictEqual(await ctx.parseImport(file, text, kind, S), { records, pages: [] }));
  }
  await t.test('the server\'s CSV templates read back untouched', async () => {
    for (const kind of ['lessons', 'rooms']) {
      const template = new Uint8Array(await (await fetch(`${ctx.server.base}/api/plans/template?kind=${kind}`)).arrayBuffer());
      assert.equal((await ctx.parseImport(`${kind}.csv`, template, kind, S)).error, 'Nie odnaleziono wpisów do importu.');
    }
  });
});

// The server's duty template with some cells typed in, packed again as a word processor would.
async function filledTemplate(places, fill) {
  const answer = await fetch(`${ctx.server.base}/api/duties/template?places=${places}`);
  assert.equal(answer.status, 200);
  const entries = unzip(new Uint8Array(await answer.arrayBuffer()));
  const xml = entries.get('word/document.xml').toString('utf8');
  let table = -1;
  const out = xml.split('<w:tbl>').map((part, i) => {
    if (i === 0) return part;
    table += 1;
    let row = -1;
    return part.split('<w:tr>').map((rowXml, j) => {
      if (j === 0) return rowXml;
      row += 1;
      let column = -1;
      return rowXml.replace(/<w:t>([^<]*)<\/w:t>/g, (whole, text) => {
        column += 1;
        const value = fill(table, row, column, text);
        return value === undefined ? whole : `<w:t>${value}</w:t>`;
      });
    }).join('<w:tr>');
  }).join('<w:tbl>');
  entries.set('word/document.xml', Buffer.from(out, 'utf8'));
  return zip(entries);
}

test('a DOCX duty schedule through the server', async (t) => {
  const places = ['Parter, sale 001–004', 'Piętro I — sale 101, 102', 'Boisko'];
  const docx = await filledTemplate(3, (table, row, column) => {
    if (row === 0 && column > 0) return places[column - 1];
    if (row === 1 && column === 0) return 'Przerwa 1: 07:55–08:05';
    if (row === 1 && column === 1) return 'Nowak A.';
    if (row === 1 && column === 2) return table === 2 ? 'ks. Wiśniewski P.' : 'Kowalski J.';
    if (row === 1 && column === 3) return 'X';
    if (row === 3 && column === 0) return '09:40-09:50';
    if (row === 3 && column === 3) return 'nowak anna';
    return undefined;
  });
  const got = await ctx.parseImport('grafik.docx', docx, 'duties', S);
  assert.equal(got.error, undefined);
  assert.equal(got.records.length, 15);
  assert.deepStrictEqual(got.records.slice(0, 3), [
    { day: 0, start: '07:55', end: '08:05', zone: places[0], zoneLabel: places[0], teacher: 'Nowak Anna' },
    { day: 0, start: '07:55', end: '08:05', zone: places[1], zoneLabel: places[1], teacher: 'Kowalski Jan' },
    { day: 0, start: '09:40', end: '09:50', zone: 'Boisko', zoneLabel: 'Boisko', teacher: 'Nowak Anna' },
  ]);
  assert.equal(got.records[7].teacher, 'ks. Wiśniewski Piotr');

  await t.test('stored with identities and the zones map', async () => {
    const stored = await ctx.page.evaluate(async (records) => {
      const { replaceDuties } = await import('/imports.js');
      const doc = { teachers: [], duties: [], zones: { Stare: [] } };
      replaceDuties(doc, records);
      return doc;
    }, got.records);
    assert.equal(stored.duties[0].id, 'duty:[0,"07:55","08:05","Parter, sale 001–004","Parter, sale 001–004","Nowak Anna"]');
    assert.deepStrictEqual(stored.zones, { [places[0]]: ['001', '004'], [places[1]]: ['101', '102'], Boisko: [] });
  });

  await t.test('the same file for lessons and rooms fails validation', async () => {
    assert.equal((await ctx.parseImport('grafik.docx', docx, 'lessons', S)).error, 'Błędny numer lekcji.');
    assert.equal((await ctx.parseImport('grafik.docx', docx, 'rooms', S)).error, 'Brak sali lub numeru lekcji.');
  });
});

test('DOCX refusals', async (t) => {
  const untouched = new Uint8Array(await (await fetch(`${ctx.server.base}/api/duties/template?places=4`)).arrayBuffer());
  const cases = [
    ['the untouched template', untouched, 'Nie odnaleziono wpisów do importu.'],
    ['a filled row still reading HH:MM–HH:MM', await filledTemplate(2, (table, row, column) => (table === 1 && row === 5 && column === 2 ? 'Nowak A.' : undefined)),
      'Błędny przedział w grafiku: HH:MM–HH:MM'],
    ['an unknown teacher', await filledTemplate(2, (table, row, column) => {
      if (table === 4 && row === 2) return column === 0 ? '10:35–10:45' : column === 1 ? 'Zieliński T.' : undefined;
      return undefined;
    }), 'Nie rozpoznano jednoznacznie nauczyciela: Zieliński T.'],
    ['a repeated place', await filledTemplate(2, (table, row, column) => (table === 3 && row === 0 && column > 0 ? 'Hol' : undefined)),
      'Czwartek: powtórzona nazwa miejsca „Hol”. Nadaj kolumnom różne nazwy.'],
    ['no ZIP at all: the server\'s message', new TextEncoder().encode('stary format .doc'), 'Błędny DOCX'],
    ['a ZIP without the document part', zip(new Map([['content.xml', Buffer.from('<x/>')]])), 'Brak tabel w DOCX'],
    ['a document without tables', zip(new Map([['word/document.xml', Buffer.from('<w:document xmlns:w="urn:w"><w:body><w:p><w:r><w:t>Grafik</w:t></w:r></w:p></w:body></w:document>')]])),
      'Oczekiwano 5 tabel dyżurów — po jednej na dzień.'],
  ];
  for (const [name, bytes, message] of cases) {
    await t.test(name, async () => assert.equal((await ctx.parseImport('grafik.docx', bytes, 'duties', S)).error, message));
  }
  await t.test('over the server\'s limit but within 25 MiB', async () => {
    const got = await ctx.page.evaluate(async () => {
      const { parseImport } = await import('/imports.js');
      try {
        await parseImport(new File([new Uint8Array(15 * 1024 * 1024 + 1)], 'duzy.docx'), 'duties', { teachers: ['A B'] });
        return 'accepted';
      } catch (error) {
        return error.message;
      }
    });
    assert.equal(got, 'Za duży plik');
  });
});
