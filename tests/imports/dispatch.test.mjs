// parseImport's CSV and JSON roads and its refusals before any reader runs. The PDF and DOCX
// roads need the browser and the server; they are in the browser tests of this folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseImport } from '../../ui/imports.js';

const S = { teachers: ['Nowak Anna', 'Kowalski Jan'] };
const EMPTY = { teachers: [] };

// What parseImport reads of a chosen file: its name, its size and its bytes.
function fakeFile(name, content, size) {
  const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : content;
  return {
    name,
    size: size ?? bytes.length,
    async arrayBuffer() {
      if (size !== undefined && size !== bytes.length) throw new Error('the content must not be read');
      return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length);
    },
  };
}
const json = (name, value) => fakeFile(name, JSON.stringify(value));

const LESSON = { teacher: 'Nowak Anna', day: 0, lesson: 1, start: '08:00', end: '08:45', room: '12', classes: ['1a'] };
const DUTY = { teacher: 'Nowak A.', day: 'Wtorek', start: '07:40', end: '07:55', zone: 'Parter' };

test('refusals before reading', async (t) => {
  const LIMIT = 25 * 1024 * 1024;
  const cases = [
    ['duties without teachers, whatever the file', fakeFile('plan.txt', '', LIMIT + 100), 'duties', EMPTY, 'Najpierw wgraj plan nauczycieli, a dopiero potem grafik dyżurów.'],
    ['duties with the teachers list absent', fakeFile('plan.csv', 'a\n1'), 'duties', {}, 'Najpierw wgraj plan nauczycieli, a dopiero potem grafik dyżurów.'],
    ['one byte over the limit', fakeFile('plan.csv', '', LIMIT + 1), 'lessons', S, 'Plik przekracza 25 MB.'],
    ['size before format', fakeFile('plan.txt', '', 30 * 1000 * 1000), 'rooms', S, 'Plik przekracza 25 MB.'],
    ['PDF for duties', fakeFile('grafik.PDF', '%PDF-1.4'), 'duties', S, 'Grafik dyżurów importuj z DOCX lub CSV.'],
    ['unknown extension', fakeFile('plan.xlsx', 'x'), 'lessons', S, 'Nieobsługiwany format pliku.'],
    ['no extension', fakeFile('plan', 'a\n1'), 'lessons', S, 'Nieobsługiwany format pliku.'],
    ['extension is after the last full stop', fakeFile('plan.csv.txt', 'a\n1'), 'lessons', S, 'Nieobsługiwany format pliku.'],
    ['a trailing full stop leaves an empty extension', fakeFile('plan.csv.', 'a\n1'), 'lessons', S, 'Nieobsługiwany format pliku.'],
  ];
  for (const [name, file, kind, doc, message] of cases) {
    await t.test(name, () => assert.rejects(parseImport(file, kind, doc), { message }));
  }
});

test('extensions and the size limit', async (t) => {
  const text = 'Nauczyciel;Dzień;Nr lekcji;Od;Do\nNowak Anna;Poniedziałek;1;8:00;8:45\n';
  const padded = text + ' '.repeat(25 * 1024 * 1024 - new TextEncoder().encode(text).length);
  const cases = [
    ['upper-case extension', fakeFile('PLAN.CSV', text)],
    ['a name that is only the extension', fakeFile('csv', text)],
    ['a name that is only a dot and the extension', fakeFile('.csv', text)],
    ['exactly 25 MiB passes', fakeFile('plan.csv', padded)],
  ];
  for (const [name, file] of cases) {
    await t.test(name, async () => {
      const got = await parseImport(file, 'lessons', EMPTY);
      assert.deepStrictEqual(got, [{ teacher: 'Nowak Anna', day: 0, lesson: 1, start: '08:00', end: '08:45', room: '', classes: [] }]);
    });
  }
});

test('CSV files', async (t) => {
  await t.test('decoded as UTF-8, invalid bytes replaced, mark dropped', async () => {
    const head = new TextEncoder().encode('\ufeffSala;Dzień;Nr lekcji;Klasy\n');
    const row = Uint8Array.from([0x31, 0xff, 0x3b, 0x30, 0x3b, 0x33, 0x3b, 0x31, 0x61, 0x0a]); // "1\xff;0;3;1a"
    const got = await parseImport(fakeFile('sale.csv', new Uint8Array([...head, ...row])), 'rooms', EMPTY);
    assert.deepStrictEqual(got, [{ room: '1\ufffd', day: 0, lesson: 3, classes: ['1a'] }]);
  });
  await t.test('a single-byte Polish code page loses the day header; a second line says how to save it', async () => {
    const bytes = Uint8Array.from([...'Sala;Dzie'].map((c) => c.charCodeAt(0)).concat([0xf1], [...';Nr lekcji\n12;0;1\n'].map((c) => c.charCodeAt(0))));
    const refusal = await parseImport(fakeFile('sale.csv', bytes), 'rooms', EMPTY).catch((error) => error.message);
    const [first, second, ...more] = refusal.split('\n');
    assert.equal(first, 'Błędny dzień, wpis 1');
    assert.match(second, /Windows-1250.*„CSV UTF-8”/);
    assert.deepEqual(more, []);
  });
  await t.test('the code-page hint only for files that read as Windows-1250 with Polish letters', async () => {
    const latin = (text) => Uint8Array.from([...text].map((c) => c.charCodeAt(0)));
    const cases = [
      ['UTF-8 with Polish letters', new TextEncoder().encode('Sala;Dzien;Nr lekcji\nŁąka;Sobota;1\n'), false],
      ['invalid bytes, no Polish letter in Windows-1250', latin('Sala;Dzien;Nr lekcji\n1\xff;Sobota;1\n'), false],
      ['Windows-1250 Ł and ś', latin('Sala;Dzien;Nr lekcji\n\xa3\x9c;Sobota;1\n'), true],
    ];
    for (const [name, bytes, hinted] of cases) {
      const refusal = await parseImport(fakeFile('sale.csv', bytes), 'rooms', EMPTY).catch((error) => error.message);
      assert.equal(refusal.startsWith('Błędny dzień, wpis 1'), true, name);
      assert.equal(refusal.includes('\n'), hinted, name);
    }
  });
  await t.test('the untouched lessons template', async () => {
    const template = '\ufeffNauczyciel;Dzień;Nr lekcji;Od;Do;Sala;Klasy\r\n' + ';;;;;;\r\n'.repeat(20);
    await assert.rejects(parseImport(fakeFile('t.csv', template), 'lessons', EMPTY), { message: 'Nie odnaleziono wpisów do importu.' });
  });
  await t.test('a filled duties file with the Polish headers', async () => {
    const text = 'Nauczyciel;Dzień;Od;Do;Miejsce dyżuru;Pełna nazwa miejsca;Uwagi\nKowalski J.;środa;7:40;7:55;Parter;Parter, sala 001;-\n';
    const got = await parseImport(fakeFile('d.csv', text), 'duties', S);
    assert.deepStrictEqual(got, [{ teacher: 'Kowalski Jan', day: 2, start: '07:40', end: '07:55', zone: 'Parter', zoneLabel: 'Parter, sala 001', Uwagi: '-' }]);
  });
});

test('JSON layouts', async (t) => {
  const cases = [
    ['a list for lessons', 'lessons', [LESSON], [LESSON]],
    ['a list for duties', 'duties', [DUTY], [{ ...DUTY, teacher: 'Nowak Anna', day: 1, zoneLabel: 'Parter' }]],
    ['a list for rooms', 'rooms', [{ room: '1', day: 0, lesson: 0 }], [{ room: '1', day: 0, lesson: 0 }]],
    ['lessons member', 'lessons', { lessons: [LESSON], by_room: 5 }, [LESSON]],
    ['assignments member', 'duties', { assignments: [DUTY] }, [{ ...DUTY, teacher: 'Nowak Anna', day: 1, zoneLabel: 'Parter' }]],
    ['by_room', 'rooms', { by_room: { 214: { 0: { 1: { classes: ['1a'] }, 2: {} }, Wtorek: { 3: null } } } }, [
      { room: '214', day: 0, lesson: 1, classes: ['1a'] },
      { room: '214', day: 0, lesson: 2, classes: [] },
      { room: '214', day: 1, lesson: 3, classes: [] },
    ]],
    ['by_room extra members of an entry are not taken', 'rooms', { by_room: { A: { 0: { 1: { classes: '1a 1b', x: 1 } } } } }, [
      { room: 'A', day: 0, lesson: 1, classes: ['1a', '1b'] },
    ]],
  ];
  for (const [name, kind, value, expected] of cases) {
    await t.test(name, async () => assert.deepStrictEqual(await parseImport(json('p.json', value), kind, S), expected));
  }

  await t.test('by_room member order: canonical numbers ascending first, then file order', async () => {
    const text = '{"by_room":{"B":{"4":{"10":{},"02":{}," 5":{},"1":{},"4294967295":{},"4294967294":{}},"1":{"0":{}}},'
      + '"10":{"1":{"0":{}}},"A":{"0":{"0":{}}},"2":{"1":{"0":{}}},"-1":{"0":{"0":{}}},"007":{"0":{"0":{}}}}}';
    const got = await parseImport(fakeFile('s.json', text), 'rooms', S);
    assert.deepStrictEqual(got.map((r) => `${r.room}/${r.day}/${r.lesson}`), [
      '2/1/0', '10/1/0',
      'B/1/0', 'B/4/1', 'B/4/10', 'B/4/4294967294', 'B/4/2', 'B/4/5', 'B/4/4294967295',
      'A/0/0', '-1/0/0', '007/0/0',
    ]);
  });

  const refused = [
    ['null', 'lessons', 'null', 'Nierozpoznany układ JSON.'],
    ['a number', 'rooms', '5', 'Nierozpoznany układ JSON.'],
    ['a text', 'rooms', '"x"', 'Nierozpoznany układ JSON.'],
    ['an object without the kind\'s member', 'lessons', '{"assignments":[]}', 'Nierozpoznany układ JSON.'],
    ['the kind\'s member missing (empty text)', 'duties', '{"assignments":""}', 'Nierozpoznany układ JSON.'],
    ['the kind\'s member zero', 'rooms', '{"by_room":0}', 'Nierozpoznany układ JSON.'],
    ['an empty list', 'lessons', '[]', 'Nie odnaleziono wpisów do importu.'],
    ['assignments not a list', 'duties', '{"assignments":{"a":1}}', 'Nie odnaleziono wpisów do importu.'],
    ['lessons not a list', 'lessons', '{"lessons":{"0":{}}}', 'Nie odnaleziono wpisów do importu.'],
    ['lessons a text', 'lessons', '{"lessons":"abc"}', 'Nie odnaleziono wpisów do importu.'],
    ['by_room a list', 'rooms', '{"by_room":[{"0":{}}]}', 'Nierozpoznany układ JSON.'],
    ['by_room room not an object', 'rooms', '{"by_room":{"12":[1]}}', 'Błędny układ JSON: sala „12” nie zawiera dni tygodnia.'],
    ['by_room room null', 'rooms', '{"by_room":{"12":null}}', 'Błędny układ JSON: sala „12” nie zawiera dni tygodnia.'],
    ['by_room day not an object', 'rooms', '{"by_room":{"12":{"Środa":"1a"}}}', 'Błędny układ JSON: sala „12”, dzień „Środa” nie zawiera lekcji.'],
    ['by_room entry a list', 'rooms', '{"by_room":{"12":{"0":{"1":["1a"]}}}}', 'Błędny układ JSON: sala „12”, dzień „0”, lekcja „1” nie jest obiektem.'],
    ['by_room with no rooms', 'rooms', '{"by_room":{}}', 'Nie odnaleziono wpisów do importu.'],
    ['by_room day name converted during validation', 'rooms', '{"by_room":{"12":{"Sobota":{"1":{}}}}}', 'Błędny dzień, wpis 1'],
    ['classes neither text nor list', 'lessons', JSON.stringify([{ ...LESSON, classes: { a: 1 } }]), 'Błędne klasy, wpis 1'],
    ['by_room classes neither text nor list', 'rooms', '{"by_room":{"12":{"0":{"1":{"classes":7}}}}}', 'Błędne klasy, wpis 1'],
  ];
  for (const [name, kind, text, message] of refused) {
    await t.test(`${name} refused`, () => assert.rejects(parseImport(fakeFile('p.json', text), kind, S), { message }));
  }
  await t.test('a syntax error is refused in Polish with the parser\'s detail', async () => {
    const error = await parseImport(fakeFile('p.json', '{"lessons": ['), 'lessons', S).catch((e) => e);
    assert.match(error.message, /^Plik nie jest poprawnym JSON: ./);
  });
});
