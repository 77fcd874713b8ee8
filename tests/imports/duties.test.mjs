import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseDocxTables, replaceDuties, validateRecords } from '../../ui/imports.js';

const S = { teachers: ['Nowak Anna', 'Kowalski Jan', 'ks. Wiśniewski Piotr'] };
const DAY_NAMES = ['Poniedziałek', 'Wtorek', 'Środa', 'Czwartek', 'Piątek'];

// Five weekday tables; `tableFor(day)` gives one table's rows.
const week = (tableFor) => DAY_NAMES.map((_, day) => tableFor(day));
const plain = () => [['Godziny', 'Parter', 'Piętro I, sale 101–105']];

// The untouched template for n places, as the server's extraction reports it.
const template = (n) => week(() => [
  ['Godziny', ...Array.from({ length: n }, (_, i) => `Miejsce ${i + 1} — wpisz nazwę i sale`)],
  ...Array.from({ length: 8 }, () => ['HH:MM–HH:MM', ...Array(n).fill('')]),
]);

test('duty records from five tables', () => {
  const tables = [
    [['Legenda'], ['X = brak dyżuru']],
    ...week((day) => [
      ['Godziny przerw', 'Parter', ' Piętro  I,\u00a0sale 101–105 '],
      ['Przerwa 1: 07:40-07:55', 'Nowak A.', 'X'],
      [],
      null,
      ['', '', ''],
      [`08:40–08:50`, '—', day === 2 ? 'ks. Wiśniewski P.' : 'kowalski jan'],
      ['nieczytelne', '-', 'Nauczyciele czekają na uczniów'],
    ]),
    null,
    [['Podpis dyrektora']],
  ];
  const got = parseDocxTables(tables, S);
  assert.equal(got.length, 10);
  assert.deepStrictEqual(got.slice(0, 2), [
    { day: 0, start: '07:40', end: '07:55', zone: 'Parter', zoneLabel: 'Parter', teacher: 'Nowak Anna' },
    { day: 0, start: '08:40', end: '08:50', zone: 'Piętro I, sale 101–105', zoneLabel: 'Piętro I, sale 101–105', teacher: 'Kowalski Jan' },
  ]);
  assert.deepStrictEqual(got.map((r) => r.day), [0, 0, 1, 1, 2, 2, 3, 3, 4, 4]);
  assert.equal(got[5].teacher, 'ks. Wiśniewski Piotr');
});

test('records come day by day, row by row, column by column', () => {
  const got = parseDocxTables(week(() => [['Godziny', 'B', 'A'], ['09:00 09:10', 'Nowak A.', 'Kowalski J.'], ['08:00 08:10', 'Kowalski J.', 'Nowak A.']]), S);
  assert.deepStrictEqual(got.slice(0, 4).map((r) => `${r.start} ${r.zone} ${r.teacher}`), [
    '09:00 B Nowak Anna', '09:00 A Kowalski Jan', '08:00 B Kowalski Jan', '08:00 A Nowak Anna',
  ]);
});

test('which tables are duty tables', async (t) => {
  const cases = [
    ['GODZINY in capitals', 'GODZINY', 5],
    ['Godziny followed by punctuation', 'Godziny:', 5],
    ['Godziny after white space', '  godziny', 5],
    ['Godziny with a Polish letter after it', 'Godzinyą', 5],
    ['Godzinyx is no duty table', 'Godzinyx', 0],
    ['Godziny_ is no duty table', 'Godziny_', 0],
    ['Godz. is no duty table', 'Godz.', 0],
  ];
  for (const [name, first, count] of cases) {
    await t.test(name, () => {
      const tables = week(() => [[first, 'Parter'], ['07:40–07:55', 'Nowak A.']]);
      if (count === 5) assert.equal(parseDocxTables(tables, S).length, 5);
      else assert.throws(() => parseDocxTables(tables, S), { message: 'Oczekiwano 5 tabel dyżurów — po jednej na dzień.' });
    });
  }
  for (const [name, tables] of [
    ['no tables', []], ['not a list', null], ['four', week(plain).slice(1)], ['six', [...week(plain), plain()]],
    ['a table with a null first row', [[null], ...week(plain).slice(1)]],
  ]) {
    await t.test(`${name} refused`, () => {
      assert.throws(() => parseDocxTables(tables, S), { message: 'Oczekiwano 5 tabel dyżurów — po jednej na dzień.' });
    });
  }
});

test('the untouched template yields nothing to import', () => {
  for (const n of [1, 3, 100]) {
    const got = parseDocxTables(template(n), S);
    assert.deepStrictEqual(got, []);
    assert.throws(() => validateRecords(got, 'duties', S), { message: 'Nie odnaleziono wpisów do importu.' });
  }
});

test('template placeholders', async (t) => {
  await t.test('a filled row whose time still reads HH:MM–HH:MM', () => {
    const tables = template(3);
    tables[1][3][2] = 'Nowak A.';
    assert.throws(() => parseDocxTables(tables, S), { message: 'Błędny przedział w grafiku: HH:MM–HH:MM' });
  });
  await t.test('placeholder headers are place names', () => {
    const tables = template(100);
    tables[0][1] = ['07:40–07:55', ...Array(100).fill('')];
    tables[0][1][1] = 'Nowak A.';
    tables[0][1][100] = 'Kowalski J.';
    const S2 = structuredClone(S);
    replaceDuties(S2, validateRecords(parseDocxTables(tables, S), 'duties', S));
    assert.deepStrictEqual(S2.zones, { 'Miejsce 1 — wpisz nazwę i sale': [], 'Miejsce 100 — wpisz nazwę i sale': ['100'] });
  });
});

test('table refusals', async (t) => {
  const monday = (rows) => [rows, ...week(plain).slice(1)];
  const wednesday = (rows) => { const w = week(plain); w[2] = rows; return w; };
  const cases = [
    ['header with the hours only', monday([['Godziny']]), 'Poniedziałek: tabela musi zawierać godziny i co najmniej jedno miejsce dyżuru.'],
    ['empty place header', wednesday([['Godziny', 'A', ' \u00a0', 'B']]), 'Środa: brak nazwy miejsca w kolumnie 3. Uzupełnij nagłówek tabeli.'],
    ['Parter and PARTER', monday([['Godziny', 'Parter', 'PARTER']]), 'Poniedziałek: powtórzona nazwa miejsca „PARTER”. Nadaj kolumnom różne nazwy.'],
    ['Polish capitals repeat too', monday([['Godziny', 'Łącznik', 'ŁĄCZNIK']]), 'Poniedziałek: powtórzona nazwa miejsca „ŁĄCZNIK”. Nadaj kolumnom różne nazwy.'],
    ['spacing differences repeat after normalising', monday([['Godziny', 'Piętro I', ' piętro  i ']]), 'Poniedziałek: powtórzona nazwa miejsca „piętro i”. Nadaj kolumnom różne nazwy.'],
    ['an empty header is reported before a later repeat', monday([['Godziny', 'A', 'a', '']]), 'Poniedziałek: powtórzona nazwa miejsca „a”. Nadaj kolumnom różne nazwy.'],
    ['merged place cells, even with a marker', wednesday([['Godziny', 'A', 'B'], ['07:40–07:55', 'X']]),
      'Środa, wiersz 2: liczba komórek nie zgadza się z nagłówkami. Sprawdź scalone lub brakujące komórki.'],
    ['row numbers count empty rows', monday([['Godziny', 'A'], [], ['', ''], ['07:40–07:55', 'Nowak A.', '']]),
      'Poniedziałek, wiersz 4: liczba komórek nie zgadza się z nagłówkami. Sprawdź scalone lub brakujące komórki.'],
    ['one-digit hours', monday([['Godziny', 'A'], ['7:40–7:55', 'Nowak A.']]), 'Błędny przedział w grafiku: 7:40–7:55'],
    ['dots instead of colons', monday([['Godziny', 'A'], ['07.40–07.55', 'Nowak A.']]), 'Błędny przedział w grafiku: 07.40–07.55'],
    ['three times', monday([['Godziny', 'A'], ['07:40–07:55–08:00', 'Nowak A.']]), 'Błędny przedział w grafiku: 07:40–07:55–08:00'],
    ['message shows the cell as extracted', monday([['Godziny', 'A'], [' 07:40  ', 'Nowak A.']]), 'Błędny przedział w grafiku:  07:40  '],
    ['unknown teacher', monday([['Godziny', 'A'], ['07:40–07:55', ' Nowak   B. ']]), 'Nie rozpoznano jednoznacznie nauczyciela: Nowak B.'],
  ];
  for (const [name, tables, message] of cases) {
    await t.test(name, () => assert.throws(() => parseDocxTables(tables, S), { message }));
  }
});

test('markers and skipped rows', async (t) => {
  const markers = ['X', 'x', '-', '–', '—', 'XX', 'x-–—X', ' X ', 'Nauczyciele czekają', 'NAUCZYCIELE CZEKAJĄ na dzwonek'];
  for (const marker of markers) {
    await t.test(`${JSON.stringify(marker)} skips the row whatever its time cell`, () => {
      const tables = week(() => [['Godziny', 'A', 'B'], ['nie dotyczy', marker, '']]);
      assert.deepStrictEqual(parseDocxTables(tables, S), []);
    });
  }
  for (const text of ['Xavier', 'x.', 'Nauczyciele', 'X X']) {
    await t.test(`${JSON.stringify(text)} is no marker`, () => {
      const tables = week(() => [['Godziny', 'A'], ['07:40–07:55', text]]);
      assert.throws(() => parseDocxTables(tables, S), { message: `Nie rozpoznano jednoznacznie nauczyciela: ${text}` });
    });
  }
  await t.test('only the named teacher of a row with markers', () => {
    const got = parseDocxTables(week(() => [['Godziny', 'A', 'B', 'C'], ['07:40–07:55', '—', 'Nowak A.', 'X']]), S);
    assert.deepStrictEqual(got.map((r) => r.zone), ['B', 'B', 'B', 'B', 'B']);
  });
});

test('repeated breaks and bad times surface in validation', async (t) => {
  const records = parseDocxTables(week(() => [['Godziny', 'A'], ['07:40–07:55', 'Nowak A.'], ['07:40 - 07:55', 'Kowalski J.']]), S);
  assert.throws(() => validateRecords(records, 'duties', S), { message: 'Powielony wpis: 0 / 07:40 / 07:55 / A' });
  const reversed = parseDocxTables(week(() => [['Godziny', 'A'], ['07:40–07:55', 'Nowak A.'], ['09:55–09:40', 'Kowalski J.']]), S);
  assert.throws(() => validateRecords(reversed, 'duties', S), { message: 'Błędne godziny, wpis 2' });
});

test('duty identities', async (t) => {
  const cases = [
    ['the example', { day: 0, start: '07:40', end: '07:55', zone: 'Parter', zoneLabel: 'Parter', teacher: 'Nowak Anna' },
      'duty:[0,"07:40","07:55","Parter","Parter","Nowak Anna"]'],
    ['label missing falls back to the zone', { day: 4, start: '07:40', end: '07:55', zone: 'Parter', teacher: 'Nowak Anna' },
      'duty:[4,"07:40","07:55","Parter","Parter","Nowak Anna"]'],
    ['escapes quote, backslash and control characters only', { day: 1, start: '07:40', end: '07:55', zone: 'a"b\\c', zoneLabel: 'x\ty\u0001<ż>—\u2028', teacher: 'Nowak Anna' },
      'duty:[1,"07:40","07:55","a\\"b\\\\c","x\\ty\\u0001<ż>—\u2028","Nowak Anna"]'],
  ];
  for (const [name, row, id] of cases) {
    await t.test(name, () => {
      const doc = { duties: [{ id: 'old' }], zones: { Stare: ['001'] } };
      replaceDuties(doc, [{ ...row, id: 'stale' }]);
      assert.equal(doc.duties[0].id, id);
    });
  }
  await t.test('records are copied with their extra fields; the input keeps its own', () => {
    const rows = [{ day: 0, start: '07:40', end: '07:55', zone: 'A', zoneLabel: 'A', teacher: 'Nowak Anna', Uwagi: 'u' }];
    const doc = {};
    replaceDuties(doc, rows);
    assert.equal(rows[0].id, undefined);
    assert.equal(doc.duties[0].Uwagi, 'u');
    assert.notEqual(doc.duties[0], rows[0]);
  });
  await t.test('column order does not change identities; content does', () => {
    const ids = (header, cells, time = '07:40–07:55') => {
      const doc = {};
      replaceDuties(doc, validateRecords(parseDocxTables(week(() => [['Godziny', ...header], [time, ...cells]]), S), 'duties', S));
      return new Set(doc.duties.map((d) => d.id));
    };
    const before = ids(['Parter', 'Piętro'], ['Nowak A.', 'Kowalski J.']);
    assert.deepStrictEqual(ids(['Piętro', 'Parter'], ['Kowalski J.', 'Nowak A.']), before);
    const renamed = ids(['Parter 001', 'Piętro'], ['Nowak A.', 'Kowalski J.']);
    assert.equal([...renamed].filter((id) => before.has(id)).length, 5);
    const swapped = ids(['Parter', 'Piętro'], ['Kowalski J.', 'Nowak A.']);
    assert.equal([...swapped].filter((id) => before.has(id)).length, 0);
    assert.equal([...ids(['Parter', 'Piętro'], ['Nowak A.', 'Kowalski J.'], '07:40–07:56')].filter((id) => before.has(id)).length, 0);
  });
});

test('zones map', async (t) => {
  const duty = (zone, zoneLabel, i = 0) => ({ day: 0, start: `0${i}:00`, end: `0${i}:10`, zone, zoneLabel, teacher: 'Nowak Anna' });
  const cases = [
    ['numbers in a label', [duty('K', 'Korytarz I piętro, sale 101–105 i 1010')], { K: ['101', '105'] }],
    ['glued to words or longer runs name nothing', [duty('K', '1010 101a s101 a_101 101_ 0101')], { K: [] }],
    ['punctuation around numbers counts', [duty('K', 's.101,(102)/103-104 ą105')], { K: ['101', '102', '103', '104', '105'] }],
    ['a label without rooms maps to nothing', [duty('Boisko', 'Boisko')], { Boisko: [] }],
    ['label missing uses the zone', [duty('Sala 201', undefined)], { 'Sala 201': ['201'] }],
    ['several labels of one place gather in order, without repeats',
      [duty('K', 'sale 103, 101', 1), duty('L', 'sala 300', 2), duty('K', 'sale 101, 102', 3)], { K: ['103', '101', '102'], L: ['300'] }],
    ['places in order of first duty', [duty('B', 'B', 1), duty('A', 'A 110', 2)], { B: [], A: ['110'] }],
    ['a place named __proto__', [duty('__proto__', '__proto__ 123')], Object.fromEntries([['__proto__', ['123']]])],
  ];
  for (const [name, rows, zones] of cases) {
    await t.test(name, () => {
      const doc = { zones: { Stare: ['001'] } };
      replaceDuties(doc, rows);
      assert.deepStrictEqual(doc.zones, zones);
      assert.deepStrictEqual(Object.keys(doc.zones), Object.keys(zones));
    });
  }
});
