'use strict';
// How every other teacher is judged and ranked for one segment.
const test = require('node:test');
const assert = require('node:assert/strict');
const { Engine, MONDAY, dutyId, duty, lesson, allDay, hours, school, segmentOf } = require('./fixtures.js');

const MORNING = 'Lekcje od 08:00 — dostępny na poranny dyżur';
const GAP = 'Okienko przy lekcji nieobecnego — prawdopodobne zastępstwo lekcji';
const NEARBY = 'Sala przy korytarzu dyżuru';
const FREE = 'W szkole, bez kolizji';

// Checks the ranking and, for each teacher named in `expected`, the listed fields of its choice.
function assertChoices(doc, segment, assignments, expected, name) {
  const list = Engine.choices(doc, segment, MONDAY, assignments);
  assert.deepEqual(list.map((c) => c.teacher), expected.map((e) => e.teacher), name + ': ranking');
  for (const want of expected) {
    const got = list.find((c) => c.teacher === want.teacher);
    for (const field of Object.keys(want)) assert.deepEqual(got[field], want[field], name + ': ' + want.teacher + '.' + field);
    assert.equal(got.available, got.reasons.length === 0, name + ': available iff no reasons');
  }
  assert.deepEqual(Engine.candidates(doc, segment, MONDAY, assignments), list.filter((c) => c.available), name + ': candidates');
}

function morningSchool(dutyEnd, extraDuties = [], absences = [allDay('A')]) {
  return school({
    teachers: ['A', 'B', 'C', 'D'],
    lessons: [lesson('B', '08:00', '08:45'), lesson('B', '08:55', '09:40'), lesson('C', '08:55', '09:40')],
    duties: [duty('A', '07:50', dutyEnd, 'P'), ...extraDuties],
    absences,
  });
}

test('the morning rule', () => {
  const cases = [
    ['morning duty', morningSchool('08:00'), [
      { teacher: 'B', available: true, morning: true, reasons: [], reason: MORNING, score: 0, load: 0 },
      { teacher: 'C', available: false, morning: false, reason: 'Pierwsza lekcja dopiero o 08:55', score: -10000 },
      { teacher: 'D', available: false, morning: false, reason: 'Brak lekcji w tym dniu', score: -10000 },
    ]],
    ['duty ending after 08:00 is no morning duty', morningSchool('08:05'), [
      { teacher: 'B', available: false, morning: false,
        reasons: ['Pierwsza lekcja dopiero o 08:00', 'Lekcja w czasie dyżuru'],
        reason: 'Pierwsza lekcja dopiero o 08:00 · Lekcja w czasie dyżuru', score: -10000 },
      { teacher: 'C', available: false, reason: 'Pierwsza lekcja dopiero o 08:55', score: -10000 },
      { teacher: 'D', available: false, reason: 'Brak lekcji w tym dniu' },
    ]],
    ['own morning duty elsewhere', morningSchool('08:00', [duty('B', '07:50', '08:00', 'Q')]), [
      { teacher: 'B', available: false, morning: true, reason: 'Planowy dyżur: Q 07:50–08:00', score: -10 },
      { teacher: 'C', available: false, score: -10000 },
      { teacher: 'D', available: false, score: -10000 },
    ]],
    ['part of a morning duty is still morning', school({
      teachers: ['A', 'B'], lessons: [lesson('B', '08:00', '08:45')],
      duties: [duty('A', '07:30', '08:00', 'P')], absences: [hours('A', '07:30', '07:45')],
    }), [{ teacher: 'B', available: true, morning: true, reason: MORNING, score: 0 }]],
  ];
  for (const [name, doc, expected] of cases) {
    const segments = Engine.duties(doc, MONDAY);
    assert.equal(segments.length, 1, name);
    assertChoices(doc, segments[0], [], expected, name);
  }
  const [only] = Engine.duties(morningSchool('08:00'), MONDAY);
  assert.equal(only.key, MONDAY + '|' + dutyId(0, '07:50', '08:00', 'P', 'P', 'A'));
  const partial = Engine.duties(school({ teachers: ['A'], duties: [duty('A', '07:30', '08:00', 'P')],
    absences: [hours('A', '07:30', '07:45')] }), MONDAY)[0];
  assert.deepEqual([partial.start, partial.end, partial.scheduledEnd], ['07:30', '07:45', '08:00']);
});

// A's duty 09:40–09:50 in P next to rooms 101 and 105, and A's lesson 09:50–10:35 right after it.
function rankingSchool(cLesson = {}, records = [], zones = { P: ['101', '105'] }) {
  return school({
    teachers: ['A', 'B', 'C', 'E', 'F'],
    zones,
    records,
    lessons: [
      lesson('A', '09:50', '10:35', { lesson: 3 }),
      lesson('B', '08:00', '08:45', { lesson: 1 }), lesson('B', '10:45', '11:30', { lesson: 4 }),
      lesson('C', '08:55', '09:40', { lesson: 2, room: '101', classes: ['5a'], ...cLesson }), lesson('C', '10:45', '11:30', { lesson: 4 }),
      lesson('F', '08:00', '08:45', { lesson: 1 }), lesson('F', '11:40', '12:25', { lesson: 5 }),
      lesson('E', '08:00', '08:45', { lesson: 1 }), lesson('E', '09:50', '10:35', { lesson: 3, room: '200' }),
    ],
    duties: [duty('A', '09:40', '09:50', 'P'), duty('F', '11:30', '11:40', 'Z'), duty('E', '12:25', '12:35', 'Y')],
    absences: [allDay('A')],
  });
}

test('ranking by score: free period next to the absent teacher\'s lesson, room near the zone, own duties', () => {
  const doc = rankingSchool();
  assertChoices(doc, segmentOf(doc, MONDAY, 'P'), [], [
    { teacher: 'C', available: true, gap: true, nearby: true, morning: false, score: 1100, reason: GAP },
    { teacher: 'B', available: true, gap: true, nearby: false, score: 1000, reason: GAP },
    { teacher: 'F', available: true, gap: true, nearby: false, score: 990, reason: GAP },
    { teacher: 'E', available: true, gap: false, nearby: false, score: -10, reason: FREE },
  ], 'ranking');
});

test('nearby needs the zone\'s rooms and, when there is a room plan, a record confirming the lesson', () => {
  const record = (extra) => ({ room: '101', day: 0, lesson: 2, classes: ['5a'], ...extra });
  const cases = [
    ['no room plan', {}, [], undefined, true],
    ['record with the same class', {}, [record()], undefined, true],
    ['record of another class', {}, [record({ classes: ['5b'] })], undefined, false],
    ['class names compare exactly', {}, [record({ classes: ['5A'] })], undefined, false],
    ['one shared class is enough', { classes: ['5a', '5b'] }, [record({ classes: ['6c', '5b'] })], undefined, true],
    ['lesson number read as a number', {}, [record({ lesson: '2' })], undefined, true],
    ['another lesson number', {}, [record({ lesson: 3 })], undefined, false],
    ['another weekday', {}, [record({ day: 1 })], undefined, false],
    ['another room', {}, [record({ room: '102' })], undefined, false],
    ['record without classes, lesson with classes', {}, [record({ classes: undefined })], undefined, false],
    ['record without classes, lesson without classes', { classes: [] }, [record({ classes: undefined })], undefined, true],
    ['lesson without classes confirmed by room, day and number', { classes: undefined }, [record({ classes: ['9z'] })], undefined, true],
    ['room plan only for other rooms', {}, [record({ room: '300' })], undefined, false],
    ['room not next to the zone', { room: '102' }, [], undefined, false],
    ['zone without an entry', {}, [], { Q: ['101'] }, false],
    ['zone entry under another letter case', {}, [], { p: ['101'] }, false],
    ['no zones at all', {}, [], null, false],
  ];
  for (const [name, cLesson, records, zones, nearby] of cases) {
    const doc = rankingSchool(cLesson, records, zones === undefined ? { P: ['101', '105'] } : zones);
    if (zones === null) delete doc.zones;
    const c = Engine.choices(doc, segmentOf(doc, MONDAY, 'P'), MONDAY).find((x) => x.teacher === 'C');
    assert.equal(c.nearby, nearby, name);
    assert.equal(c.score, nearby ? 1100 : 1000, name);
  }
});

test('equal scores fall back to Polish name order', () => {
  const doc = rankingSchool({}, [{ room: '101', day: 0, lesson: 2, classes: ['6b'] }]);
  assertChoices(doc, segmentOf(doc, MONDAY, 'P'), [], [
    { teacher: 'B', score: 1000 }, { teacher: 'C', score: 1000, nearby: false, reason: GAP },
    { teacher: 'F', score: 990 }, { teacher: 'E', score: -10 },
  ], 'tie');
});

test('a nearby teacher without a gap says so', () => {
  const doc = rankingSchool();
  doc.lessons = doc.lessons.filter((l) => l.teacher !== 'A');
  const c = Engine.choices(doc, segmentOf(doc, MONDAY, 'P'), MONDAY).find((x) => x.teacher === 'C');
  assert.deepEqual([c.gap, c.nearby, c.score, c.reason], [false, true, 100, NEARBY]);
});

test('the gap needs the absent teacher to miss the lesson and the substitute to be free and at school', () => {
  // A teaches 09:50–10:35 right after the duty 09:40–09:50; B is at school 08:00–11:30 unless said otherwise.
  const cases = [
    ['free during the missed lesson', [['08:00', '08:45'], ['10:45', '11:30']], [allDay('A')], true],
    ['teaching during the missed lesson', [['08:00', '08:45'], ['10:00', '10:45']], [allDay('A')], false],
    ['missed lesson after the substitute\'s last lesson', [['08:00', '08:45'], ['09:00', '09:40']], [allDay('A')], false],
    ['A back for the lesson (hourly absence over the duty only)', [['08:00', '08:45'], ['10:45', '11:30']], [hours('A', '09:40', '09:50')], false],
    ['A away for part of the lesson', [['08:00', '08:45'], ['10:45', '11:30']], [hours('A', '09:40', '10:00')], true],
  ];
  for (const [name, spans, absences, gap] of cases) {
    const doc = school({
      teachers: ['A', 'B'],
      lessons: [lesson('A', '09:50', '10:35'), ...spans.map(([s, e]) => lesson('B', s, e))],
      duties: [duty('A', '09:40', '09:50', 'P')],
      absences,
    });
    const b = Engine.choices(doc, Engine.duties(doc, MONDAY)[0], MONDAY)[0];
    assert.equal(b.gap, gap, name);
  }
});

// A's duty 09:40–09:50 in P and X's duty 10:35–10:45 in Q; B and C at school all morning.
function pairSchool() {
  return school({
    teachers: ['A', 'B', 'C', 'X'],
    lessons: [lesson('B', '08:00', '08:45'), lesson('B', '10:45', '11:30'), lesson('C', '08:55', '09:40'), lesson('C', '10:45', '11:30')],
    duties: [duty('A', '09:40', '09:50', 'P'), duty('X', '10:35', '10:45', 'Q'), duty('C', '09:40', '09:50', 'R')],
    absences: [allDay('A'), allDay('X')],
  });
}

test('load: every assigned minute of the teacher lowers the score by 3, own duties by 1', () => {
  const doc = pairSchool();
  const q = segmentOf(doc, MONDAY, 'Q');
  const cases = [
    ['no assignments', [], { B: [0, 0], C: [0, -10] }],
    ['B holds 10 minutes elsewhere', [{ key: 'elsewhere', teacher: 'B', zone: 'P', start: '09:40', end: '09:50' }], { B: [10, -30], C: [0, -10] }],
    ['B holds the segment itself', [{ key: q.key, teacher: 'B', zone: 'Q', start: '10:35', end: '10:45' }], { B: [10, -30], C: [0, -10] }],
    ['C holds two rows', [{ key: 'one', teacher: 'C', start: '12:00', end: '12:20' }, { key: 'two', teacher: 'C', start: '13:00', end: '13:05' }],
      { B: [0, 0], C: [25, -85] }],
  ];
  for (const [name, assignments, expected] of cases) {
    const list = Engine.choices(doc, q, MONDAY, assignments);
    for (const [teacher, [load, score]] of Object.entries(expected)) {
      const c = list.find((x) => x.teacher === teacher);
      assert.deepEqual([c.load, c.score, c.available], [load, score, true], name + ' ' + teacher);
    }
  }
});

test('reasons combine in table order', () => {
  // segment: A's duty 09:40–09:50 in P; the assignments hold one row of every teacher in S 09:45–09:55
  const teachers = ['A', 'G', 'H', 'J', 'K', 'M'];
  const doc = school({
    teachers,
    lessons: [
      lesson('G', '10:45', '11:30'),
      lesson('H', '09:00', '09:45'),
      lesson('J', '08:00', '09:00'), lesson('J', '10:45', '11:30'),
      lesson('M', '08:00', '09:00'), lesson('M', '10:45', '11:30'),
    ],
    duties: [duty('A', '09:40', '09:50', 'P'), duty('G', '09:40', '09:50', 'R'), duty('G', '09:45', '10:00', 'T')],
    absences: [allDay('A'), hours('G', '09:30', '09:45'), hours('J', '09:00', '09:45'), hours('J', '09:48', '10:00'),
      allDay('K'), hours('M', '09:00', '09:41'), allDay('M'), hours('H', '08:00', '09:00')],
  });
  const assignments = [{ key: 'k1', teacher: 'G', zone: 'S', start: '09:45', end: '09:55' },
    { key: 'k2', teacher: 'G', zone: 'U', start: '09:35', end: '09:41' }, { key: 'k3', teacher: 'G', zone: 'V', start: '09:50', end: '10:00' }];
  const expected = {
    G: 'Nieobecność: 09:30–09:45 · Pierwsza lekcja dopiero o 10:45 · Planowy dyżur: R 09:40–09:50, T 09:45–10:00 · ' +
      'Inne zastępstwo dyżuru: S 09:45–09:55, U 09:35–09:41',
    H: 'Po ostatniej lekcji · Lekcja w czasie dyżuru',
    J: 'Nieobecność: 09:00–09:45, 09:48–10:00',
    K: 'Nieobecność w tym dniu · Brak lekcji w tym dniu',
    M: 'Nieobecność w tym dniu',
  };
  const list = Engine.choices(doc, segmentOf(doc, MONDAY, 'P'), MONDAY, assignments);
  for (const [teacher, reason] of Object.entries(expected)) {
    const c = list.find((x) => x.teacher === teacher);
    assert.equal(c.reason, reason, teacher);
    assert.deepEqual(c.reasons, reason.split(' · '), teacher);
    assert.equal(c.available, false, teacher);
  }
});

test('unavailable teachers are ordered by Polish name whatever their scores', () => {
  // Nobody teaches but Zofia and Łucja; Zofia is away 09:00–10:00 (score 0), Łucja is free.
  const doc = school({
    teachers: ['Zofia', 'A', 'Łucja', 'Adam', 'Żaneta', 'Zbigniew', 'Ćwik', 'Dorota'],
    lessons: [lesson('Zofia', '08:00', '08:45'), lesson('Zofia', '10:45', '11:30'),
      lesson('Łucja', '08:00', '08:45'), lesson('Łucja', '10:45', '11:30')],
    duties: [duty('A', '09:40', '09:50', 'P')],
    absences: [allDay('A'), hours('Zofia', '09:00', '10:00')],
  });
  const list = Engine.choices(doc, Engine.duties(doc, MONDAY)[0], MONDAY);
  assert.deepEqual(list.map((c) => [c.teacher, c.score]), [
    ['Łucja', 0], ['Adam', -10000], ['Ćwik', -10000], ['Dorota', -10000], ['Zbigniew', -10000], ['Zofia', 0], ['Żaneta', -10000],
  ]);
});

test('teachers whose names collate equally keep their order in the teachers list', () => {
  const doc = school({ teachers: ['A', 'Ó', 'O\u0301', 'B'], duties: [duty('A', '09:40', '09:50', 'P')], absences: [allDay('A')] });
  const names = Engine.choices(doc, Engine.duties(doc, MONDAY)[0], MONDAY).map((c) => c.teacher);
  assert.deepEqual(names, ['B', 'Ó', 'O\u0301']);
});

test('manualSelection', () => {
  const doc = pairSchool();
  const p = segmentOf(doc, MONDAY, 'P');
  const cases = [
    ['', { teacher: '', manual: true, override: false, reason: 'Do wyjaśnienia' }],
    [null, { teacher: '', manual: true, override: false, reason: 'Do wyjaśnienia' }],
    ['B', { teacher: 'B', manual: true, override: false, reason: 'Wybór ręczny' }],
    ['C', { teacher: 'C', manual: true, override: true, reason: 'Wybór ręczny mimo niedostępności: Planowy dyżur: R 09:40–09:50' }],
    ['X', { teacher: 'X', manual: true, override: true,
      reason: 'Wybór ręczny mimo niedostępności: Nieobecność w tym dniu · Brak lekcji w tym dniu' }],
    ['A', 'Nie można wybrać tego nauczyciela.'],
    ['Nowak', 'Nie można wybrać tego nauczyciela.'],
    ['b', 'Nie można wybrać tego nauczyciela.'],
  ];
  for (const [name, expected] of cases) {
    if (typeof expected === 'string') {
      assert.throws(() => Engine.manualSelection(doc, p, MONDAY, [], name), { message: expected }, String(name));
    } else {
      assert.deepEqual(Engine.manualSelection(doc, p, MONDAY, [], name), expected, String(name));
    }
  }
});
