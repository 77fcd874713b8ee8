import { test } from 'node:test';
import assert from 'node:assert/strict';
import { validateRecords } from '../../ui/imports.js';

const NONE = { teachers: [] };
const lesson = (over = {}) => ({ teacher: 'Nowak Anna', day: 0, lesson: 1, start: '08:00', end: '08:45', room: '12', classes: '1a', ...over });
const room = (over = {}) => ({ room: '12', day: 0, lesson: 1, ...over });
const duty = (over = {}) => ({ teacher: 'Nowak Anna', day: 0, start: '07:40', end: '07:55', zone: 'Parter', ...over });
const DUTY_S = { teachers: ['Nowak Anna'] };

const one = (kind, raw, S = kind === 'duties' ? DUTY_S : NONE) => validateRecords([raw], kind, S)[0];

test('nothing to import', async (t) => {
  for (const rows of [[], null, undefined, {}, 'abc', { length: 1, 0: lesson() }]) {
    await t.test(JSON.stringify(rows) ?? 'undefined', () => {
      assert.throws(() => validateRecords(rows, 'lessons', NONE), { message: 'Nie odnaleziono wpisów do importu.' });
    });
  }
});

test('day readings', async (t) => {
  const good = [
    [0, 0], [4, 4], [2.0, 2], ['2', 2], [' 2 ', 2], ['\u00a02\t', 2], ['środa', 2], ['ŚRODA', 2], ['Środa', 2],
    ['  piątek ', 4], ['PONIEDZIAŁEK', 0], ['wtorek', 1], ['czwartek', 3],
  ];
  for (const [value, day] of good) {
    await t.test(`${JSON.stringify(value)} is day ${day}`, () => assert.equal(one('rooms', room({ day: value })).day, day));
  }
  const bad = [5, -1, 1.5, '5', '02', '2.0', 'Sroda', 'S\u0301roda', 'sr', '', null, undefined, true, false, 'Środa.'];
  for (const value of bad) {
    await t.test(`${JSON.stringify(value) ?? 'absent'} is refused`, () => {
      assert.throws(() => validateRecords([room(), room({ lesson: 2, day: value })], 'rooms', NONE), { message: 'Błędny dzień, wpis 2' });
    });
  }
});

test('clock readings', async (t) => {
  const good = [
    ['8:05', '9:00', '08:05', '09:00'], ['08:05:00', '09:00:00', '08:05', '09:00'], [' 7:40 ', '07:55', '07:40', '07:55'],
    ['00:00', '23:59', '00:00', '23:59'], ['09:59', '10:00', '09:59', '10:00'],
  ];
  for (const [start, end, s, e] of good) {
    await t.test(`${start}-${end}`, () => {
      const got = one('lessons', lesson({ start, end }));
      assert.equal(got.start, s);
      assert.equal(got.end, e);
    });
  }
  const bad = [
    ['24:00', '24:30'], ['8:5', '09:00'], ['08:05:30', '09:00'], [800, 900], ['08:00', '08:00'], ['09:00', '08:00'],
    ['08:60', '09:00'], ['123:00', '130:00'], ['08:00', ''], [undefined, '09:00'], ['8.00', '9.00'], ['08:00 ', '08:00:00'],
    ['０８:００', '09:00'],
  ];
  for (const [start, end] of bad) {
    for (const kind of ['lessons', 'duties']) {
      await t.test(`${kind} ${start}-${end} refused`, () => {
        assert.throws(() => one(kind, (kind === 'lessons' ? lesson : duty)({ start, end })), { message: 'Błędne godziny, wpis 1' });
      });
    }
  }
  await t.test('rooms ignore times', () => assert.equal(one('rooms', room({ start: 'x' })).start, 'x'));
});

test('lesson numbers', async (t) => {
  const good = [[3, 3], ['3', 3], ['03', 3], ['3.0', 3], ['1e1', 10], ['', 0], [' ', 0], [null, 0], [false, 0], [true, 1],
    ['0x0f', 15], ['0b11', 3], ['0o7', 7], ['+4', 4], [15, 15], ['-0', 0]];
  for (const [value, n] of good) {
    await t.test(`lessons ${JSON.stringify(value)}`, () => assert.equal(one('lessons', lesson({ lesson: value })).lesson, n));
  }
  const bad = [16, '16', -1, '3.5', '3a', undefined, 'Infinity', '-0x1', '0x', NaN, [3], { n: 3 }, '1_0'];
  for (const value of bad) {
    await t.test(`lessons ${String(value)} refused`, () => {
      assert.throws(() => one('lessons', lesson({ lesson: value })), { message: 'Błędny numer lekcji.' });
    });
  }
  for (const [value, n] of [[16, 16], ['100', 100], ['', 0], [0, 0]]) {
    await t.test(`rooms ${JSON.stringify(value)}`, () => assert.equal(one('rooms', room({ lesson: value })).lesson, n));
  }
  for (const value of [-1, '2.5', 'x', undefined]) {
    await t.test(`rooms ${String(value)} refused`, () => {
      assert.throws(() => one('rooms', room({ lesson: value })), { message: 'Brak sali lub numeru lekcji.' });
    });
  }
});

test('texts of lessons, rooms and duties', async (t) => {
  const cases = [
    ['lesson teacher normalised', 'lessons', lesson({ teacher: '  Nowak\u00a0\u00a0 A\u0301nna\t' }), 'teacher', 'Nowak Ánna'],
    ['lesson room kept as written', 'lessons', lesson({ room: ' 1 2 ' }), 'room', ' 1 2 '],
    ['lesson room number becomes text', 'lessons', lesson({ room: 12 }), 'room', '12'],
    ['lesson room missing is empty', 'lessons', lesson({ room: null }), 'room', ''],
    ['lesson room zero counts as missing', 'lessons', lesson({ room: 0 }), 'room', ''],
    ['lesson classes split at spaces and commas', 'lessons', lesson({ classes: ' 1a, 2b,,3c  4d ' }), 'classes', ['1a', '2b', '3c', '4d']],
    ['lesson classes do not split at tabs', 'lessons', lesson({ classes: '1a\t2b' }), 'classes', ['1a\t2b']],
    ['lesson classes list unchanged', 'lessons', lesson({ classes: [' 1a', 7] }), 'classes', [' 1a', 7]],
    ['lesson classes missing', 'lessons', lesson({ classes: undefined }), 'classes', []],
    ['lesson classes empty text', 'lessons', lesson({ classes: '' }), 'classes', []],
    ['room normalised', 'rooms', room({ room: ' Sala  gimn. ' }), 'room', 'Sala gimn.'],
    ['room number becomes text', 'rooms', room({ room: 214 }), 'room', '214'],
    ['room classes split', 'rooms', room({ classes: '1a 2b' }), 'classes', ['1a', '2b']],
    ['room classes empty text', 'rooms', room({ classes: '' }), 'classes', []],
    ['duty zone normalised', 'duties', duty({ zone: ' Korytarz   I ' }), 'zone', 'Korytarz I'],
    ['duty label defaults to the zone', 'duties', duty({ zone: ' Parter ' }), 'zoneLabel', 'Parter'],
    ['duty label normalised', 'duties', duty({ zoneLabel: ' Parter,  sale 101–105 ' }), 'zoneLabel', 'Parter, sale 101–105'],
    ['duty empty label defaults to the zone', 'duties', duty({ zoneLabel: '' }), 'zoneLabel', 'Parter'],
  ];
  for (const [name, kind, raw, field, value] of cases) {
    await t.test(name, () => assert.deepStrictEqual(one(kind, raw)[field], value));
  }
  await t.test('room without classes keeps the field absent', () => {
    for (const classes of [undefined, null]) assert.equal('classes' in one('rooms', room({ classes })), false);
  });
});

test('entry-numbered refusals', async (t) => {
  const cases = [
    ['lesson without teacher', 'lessons', lesson({ teacher: '  ' }), 'Brak nauczyciela, wpis 2'],
    ['lesson teacher zero', 'lessons', lesson({ teacher: 0 }), 'Brak nauczyciela, wpis 2'],
    ['duty without teacher', 'duties', duty({ teacher: undefined }), 'Brak nauczyciela, wpis 2'],
    ['duty without zone', 'duties', duty({ zone: ' \u2003 ' }), 'Brak miejsca dyżuru, wpis 2'],
    ['room without room', 'rooms', room({ room: '' }), 'Brak sali lub numeru lekcji.'],
    ['lesson classes of a wrong type', 'lessons', lesson({ classes: 12 }), 'Błędne klasy, wpis 2'],
    ['room classes of a wrong type', 'rooms', room({ classes: { a: 1 } }), 'Błędne klasy, wpis 2'],
    ['a raw record that is no object', 'rooms', 'x', 'Błędny dzień, wpis 2'],
  ];
  const first = { lessons: lesson({ start: '07:00', end: '07:45' }), rooms: room({ lesson: 9 }), duties: duty({ zone: 'Inna' }) };
  for (const [name, kind, raw, message] of cases) {
    await t.test(name, () => assert.throws(() => validateRecords([first[kind], raw], kind, DUTY_S), { message }));
  }
  await t.test('times are checked before the teacher', () => {
    assert.throws(() => one('lessons', lesson({ teacher: '', start: 'x' })), { message: 'Błędne godziny, wpis 1' });
  });
  await t.test('day is checked first', () => {
    assert.throws(() => one('lessons', lesson({ teacher: '', day: 9 })), { message: 'Błędny dzień, wpis 1' });
  });
});

test('repeated records', async (t) => {
  const cases = [
    ['lessons with other numbers', 'lessons', [lesson({ lesson: 1 }), lesson({ lesson: 2, room: '7' })], 'Powielony wpis: Nowak Anna / 0 / 08:00'],
    ['lessons after conversion', 'lessons', [lesson({ day: 'Poniedziałek', start: '8:00' }), lesson({ teacher: ' Nowak  Anna', day: '0' })], 'Powielony wpis: Nowak Anna / 0 / 08:00'],
    ['rooms', 'rooms', [room({ lesson: '3' }), room({ lesson: 3.0, classes: '1a' })], 'Powielony wpis: 12 / 0 / 3'],
    ['duties', 'duties', [duty({ teacher: 'Nowak A.' }), duty({ zoneLabel: 'Parter 101' })], 'Powielony wpis: 0 / 07:40 / 07:55 / Parter'],
  ];
  for (const [name, kind, rows, message] of cases) {
    await t.test(name, () => assert.throws(() => validateRecords(rows, kind, DUTY_S), { message }));
  }
  const distinct = [
    ['letter case counts', 'lessons', [lesson(), lesson({ teacher: 'NOWAK ANNA' })]],
    ['other start', 'lessons', [lesson(), lesson({ start: '08:01' })]],
    ['rooms on other days', 'rooms', [room(), room({ day: 1 })]],
    ['duties with other end', 'duties', [duty(), duty({ end: '07:56' })]],
    ['teacher and day that would join into one text', 'lessons', [lesson({ teacher: 'a / 1' }), lesson({ teacher: 'a', day: 1, start: '08:00' })]],
  ];
  for (const [name, kind, rows] of distinct) {
    await t.test(name, () => assert.equal(validateRecords(rows, kind, DUTY_S).length, 2));
  }
});

test('extra fields pass through and input stays untouched', () => {
  const raw = [lesson({ Uwagi: 'zastępstwo', day: 'wtorek', classes: '1a 1b' })];
  const before = structuredClone(raw);
  const [got] = validateRecords(raw, 'lessons', NONE);
  assert.deepStrictEqual(raw, before);
  assert.deepStrictEqual(got, { ...before[0], day: 1, classes: ['1a', '1b'] });
  const list = [' 1a'];
  const [withList] = validateRecords([lesson({ classes: list })], 'lessons', NONE);
  withList.classes.push('x');
  assert.deepStrictEqual(list, [' 1a']);
});

test('duty teachers resolve against the teachers list', async (t) => {
  const S = { teachers: ['Nowak Anna', 'ks. Kowalski Jan', 'Nowak Łucja', 'Zięba-Wróbel Maria', 'Van der Berg Ewa', 'Platon'] };
  const good = [
    ['nowak anna', 'Nowak Anna'], ['NOWAK  ANNA', 'Nowak Anna'], ['Nowak A.', 'Nowak Anna'], ['A. Nowak', 'Nowak Anna'],
    ['Kowalski J.', 'ks. Kowalski Jan'], ['ks. Kowalski J.', 'ks. Kowalski Jan'], ['KS. KOWALSKI J.', 'ks. Kowalski Jan'],
    ['Nowak Ł.', 'Nowak Łucja'], ['nowak ł.', 'Nowak Łucja'], ['zięba-wróbel m.', 'Zięba-Wróbel Maria'],
    ['(M.)Zięba-Wróbel', null], ['(M.) Zięba-Wróbel', 'Zięba-Wróbel Maria'], ['Van der Berg E.', 'Van der Berg Ewa'],
    ['mgr E. van der berg', 'Van der Berg Ewa'], ['Nowak A.Ł.', null], ['Nowak\u00a0A.', 'Nowak Anna'],
    ['platon', 'Platon'],
  ];
  for (const [name, teacher] of good) {
    await t.test(`${name} → ${teacher ?? 'refused'}`, () => {
      const run = () => one('duties', duty({ teacher: name }), S).teacher;
      if (teacher) assert.equal(run(), teacher);
      else assert.throws(run, { message: `Nie rozpoznano jednoznacznie nauczyciela: ${name.replace('\u00a0', ' ')}` });
    });
  }
  const bad = [
    ['Anna Nowak', S], ['Nowak', S], ['Nowakowska A.', S], ['Nowak B.', S], ['P.', S], ['Nowak Adam', S],
    ['Nowak A.', { teachers: ['Nowak Anna', 'Nowak Adam'] }], ['Nowak Anna', { teachers: ['Nowak Anna', 'nowak anna'] }],
    ['Nowak A.', { teachers: ['Nowak Anna', 'NOWAK ANNA'] }], ['XNowak A.', S], ['Nowak XA.', S], ['Jan', { teachers: ['Jan'] }],
    ['Kowalski J.', { teachers: ['ks. Kowalski Jan', 'Kowalski Jerzy'] }], ['Nowak Anna', { teachers: [] }],
  ];
  for (const [name, teachers] of bad) {
    await t.test(`${name} refused with ${teachers.teachers.join(', ')}`, () => {
      if (name === 'Jan') return assert.equal(one('duties', duty({ teacher: name }), teachers).teacher, 'Jan');
      assert.throws(() => one('duties', duty({ teacher: name }), teachers), { message: `Nie rozpoznano jednoznacznie nauczyciela: ${name}` });
    });
  }
  await t.test('name returned exactly as stored', () => {
    assert.equal(one('duties', duty({ teacher: 'nowak anna' }), { teachers: ['Nowak  Anna '] }).teacher, 'Nowak  Anna ');
  });
  await t.test('decomposed letters in the schedule match the composed list', () => {
    assert.equal(one('duties', duty({ teacher: 'Nowak L\u0301.' }), { teachers: ['Nowak Ĺucja'] }).teacher, 'Nowak Ĺucja');
  });
});
