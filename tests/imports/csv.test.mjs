import { test } from 'node:test';
import assert from 'node:assert/strict';
import { csv } from '../../ui/imports.js';

const LESSON_TEMPLATE = '\ufeffNauczyciel;Dzień;Nr lekcji;Od;Do;Sala;Klasy\r\n' + ';;;;;;\r\n'.repeat(20);
const ROOM_TEMPLATE = '\ufeffSala;Dzień;Nr lekcji;Klasy\r\n' + ';;;\r\n'.repeat(20);

test('csv reads records', async (t) => {
  const cases = [
    ['empty text', '', []],
    ['only white space and marks', '\ufeff \r\n\t\ufeff\n', []],
    ['header row alone', 'a;b\n', []],
    ['untouched lessons template', LESSON_TEMPLATE, []],
    ['untouched rooms template', ROOM_TEMPLATE, []],
    ['semicolons', 'a;b\n1;2\n', [{ a: '1', b: '2' }]],
    ['commas', 'a,b\n1,2', [{ a: '1', b: '2' }]],
    ['more semicolons than commas', 'a;b;c,d\n1;2;3,4', [{ a: '1', b: '2', 'c,d': '3,4' }]],
    ['tie between separators picks comma', 'a;b,c;d,e\n1;2,3;4,5', [{ 'a;b': '1;2', 'c;d': '3;4', e: '5' }]],
    ['no separators at all picks comma', 'a\n1', [{ a: '1' }]],
    ['separator counted only on the first line', 'a;b\n1,5;2', [{ a: '1,5', b: '2' }]],
    ['quoted separators count for the choice', '"x,y,z";a\n1;2', [{ 'x,y,z;a': '1;2' }]],
    ['carriage returns alone break lines; first "line" is the whole text',
      'a;b\r1;2\r3;4', [{ a: '1', b: '2' }, { a: '3', b: '4' }]],
    ['CR-only text with more commas than semicolons overall', 'a,b\r1,2;x\r', [{ a: '1', b: '2;x' }]],
    ['fields are trimmed, inner white space kept', ' a ; b \n  x  y \t;\u00a0z\u3000', [{ a: 'x  y', b: 'z' }]],
    ['quoted separator and line break stay in the field', 'a;b\n"1;\n2";3', [{ a: '1;\n2', b: '3' }]],
    ['doubled quote inside quotes', 'a\n"say ""hi"""', [{ a: 'say "hi"' }]],
    ['quote opened mid-field joins the pieces', 'a;b\nab"c;d"ef;g', [{ a: 'abc;def', b: 'g' }]],
    ['empty quotes outside give nothing', 'a;b\nx""y;""', [{ a: 'xy', b: '' }]],
    ['white space inside quotes is trimmed too', 'a\n"  x  "', [{ a: 'x' }]],
    ['blank rows and rows of separators are dropped', 'a;b\n\n;\n 1;2\n ; \n', [{ a: '1', b: '2' }]],
    ['leading byte-order mark removed', '\ufeffa;b\n1;2', [{ a: '1', b: '2' }]],
    ['headers map through the table, lowered with Polish rules',
      'NAUCZYCIEL;DZIEŃ;Nr Lekcji;OD;Do;SALA;Klasy;Miejsce Dyżuru;PEŁNA NAZWA MIEJSCA\n' + 'n;d;l;s;e;r;c;z;Z',
      [{ teacher: 'n', day: 'd', lesson: 'l', start: 's', end: 'e', room: 'r', classes: 'c', zone: 'z', zoneLabel: 'Z' }]],
    ['unknown headers kept as written, case untouched', 'Uwagi;teacher;zoneLabel\n1;2;3', [{ Uwagi: '1', teacher: '2', zoneLabel: '3' }]],
    ['day header without the Polish letter', 'Dzien\n1', [{ day: '1' }]],
    ['inner white space of a known header must be one space', 'Nr  lekcji;Pełna nazwa  miejsca\n1;2', [{ 'Nr  lekcji': '1', 'Pełna nazwa  miejsca': '2' }]],
    ['a column headed __proto__ is an ordinary field', '__proto__;a\nx;y', [Object.fromEntries([['__proto__', 'x'], ['a', 'y']])]],
  ];
  for (const [name, text, expected] of cases) {
    await t.test(name, () => {
      const got = csv(text);
      assert.deepStrictEqual(got, expected);
      for (const r of got) assert.equal(Object.getPrototypeOf(r), Object.prototype);
    });
  }
});

test('csv refuses broken files', async (t) => {
  const cases = [
    ['quote left open', 'a;b\n"1;2\n3;4', 'Niedomknięty cudzysłów w CSV.'],
    ['quote left open in the header', '"a', 'Niedomknięty cudzysłów w CSV.'],
    ['Dzień and Dzien together', 'Dzień;Dzien\n1;2', 'Powtórzona nazwa kolumny w CSV.'],
    ['two empty headers', ';a;\n1;2;3', 'Powtórzona nazwa kolumny w CSV.'],
    ['a known header and its field name', 'Sala;room\n1;2', 'Powtórzona nazwa kolumny w CSV.'],
    ['one trailing separator too many', 'a;b\n1;2\n3;4;', 'Nieprawidłowa liczba kolumn CSV, wiersz 3'],
    ['too few fields', 'a;b;c\n1;2', 'Nieprawidłowa liczba kolumn CSV, wiersz 2'],
    ['blank lines are not counted', '\n\na;b\n\n;\n1;2\n\n\n1;2;3', 'Nieprawidłowa liczba kolumn CSV, wiersz 3'],
    ['a quoted line break counts the record once', 'a;b\n"x\n""y""\n";2\n1;2;3', 'Nieprawidłowa liczba kolumn CSV, wiersz 3'],
  ];
  for (const [name, text, message] of cases) {
    await t.test(name, () => assert.throws(() => csv(text), { message }));
  }
});
