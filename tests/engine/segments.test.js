'use strict';
// Which duties, or parts of duties, need a substitute on a date.
const test = require('node:test');
const assert = require('node:assert/strict');
const { Engine, MONDAY, dutyId, duty, lesson, allDay, hours, school } = require('./fixtures.js');

const P_ID = dutyId(0, '09:40', '09:50', 'P', 'P', 'A');
const SHORT = MONDAY + '|' + P_ID;

test('segments of one duty against the absences of its teacher', () => {
  const cases = [
    ['whole-day absence', [allDay('A')], [['09:40', '09:50', SHORT]]],
    ['hourly absence covering the end', [hours('A', '09:45', '11:00')], [['09:45', '09:50', SHORT + '|09:45-09:50']]],
    ['two hourly absences leave a gap to the teacher', [hours('A', '09:00', '09:42'), hours('A', '09:44', '10:00')],
      [['09:40', '09:42', SHORT + '|09:40-09:42'], ['09:44', '09:50', SHORT + '|09:44-09:50']]],
    ['absences given out of time order', [hours('A', '09:44', '10:00'), hours('A', '09:00', '09:42')],
      [['09:40', '09:42', SHORT + '|09:40-09:42'], ['09:44', '09:50', SHORT + '|09:44-09:50']]],
    ['touching absences merge into the whole duty', [hours('A', '09:00', '09:45'), hours('A', '09:45', '10:00')],
      [['09:40', '09:50', SHORT]]],
    ['overlapping absences merge', [hours('A', '09:41', '09:46'), hours('A', '09:43', '09:48')],
      [['09:41', '09:48', SHORT + '|09:41-09:48']]],
    ['absence ending as the duty begins', [hours('A', '07:00', '09:40')], []],
    ['absence beginning as the duty ends', [hours('A', '09:50', '12:00')], []],
    ['absence inside the duty', [hours('A', '09:42', '09:44')], [['09:42', '09:44', SHORT + '|09:42-09:44']]],
    ['a lone start still limits the part', [{ teacher: 'A', from: MONDAY, to: MONDAY, start: '09:45' }],
      [['09:45', '09:50', SHORT + '|09:45-09:50']]],
    ['a lone end still limits the part', [{ teacher: 'A', from: MONDAY, to: MONDAY, end: '09:43', start: '' }],
      [['09:40', '09:43', SHORT + '|09:40-09:43']]],
    ['two whole-day absences on overlapping dates count once', [allDay('A', '2025-03-01', '2025-03-05'), allDay('A', MONDAY)],
      [['09:40', '09:50', SHORT]]],
    ['absence over several days including the date', [allDay('A', '2025-02-24', '2025-03-10')], [['09:40', '09:50', SHORT]]],
    ['absence ending the day before', [allDay('A', '2025-02-24', '2025-03-02')], []],
    ['hourly absence entered on an earlier day applies on every day of its range',
      [{ teacher: 'A', from: '2025-02-24', to: MONDAY, start: '09:45', end: '10:00' }], [['09:45', '09:50', SHORT + '|09:45-09:50']]],
    ['absence of somebody else', [allDay('B')], []],
    ['teacher name compared exactly', [allDay('a')], []],
  ];
  for (const [name, absences, expected] of cases) {
    const doc = school({ teachers: ['A', 'B'], duties: [duty('A', '09:40', '09:50', 'P')], absences });
    const segments = Engine.duties(doc, MONDAY);
    assert.deepEqual(segments.map((s) => [s.start, s.end, s.key]), expected, name);
    for (const segment of segments) {
      assert.equal(segment.scheduledStart, '09:40', name);
      assert.equal(segment.scheduledEnd, '09:50', name);
      assert.equal(segment.date, MONDAY, name);
      assert.equal(segment.teacher, 'A', name);
      assert.equal(segment.id, P_ID, name);
    }
  }
});

test('a segment carries every field of its duty, further fields included', () => {
  const doc = school({ teachers: ['A'], duties: [duty('A', '09:40', '09:50', 'P', { zoneLabel: 'Parter (101)', Uwagi: 'schody' })],
    absences: [hours('A', '09:45', '10:00')] });
  const [segment] = Engine.duties(doc, MONDAY);
  assert.deepEqual(segment, {
    day: 0, start: '09:45', end: '09:50', zone: 'P', zoneLabel: 'Parter (101)', teacher: 'A',
    id: dutyId(0, '09:40', '09:50', 'P', 'Parter (101)', 'A'), Uwagi: 'schody',
    scheduledStart: '09:40', scheduledEnd: '09:50', key: MONDAY + '|' + dutyId(0, '09:40', '09:50', 'P', 'Parter (101)', 'A') + '|09:45-09:50',
    date: MONDAY,
  });
});

test('the segments of a date are ordered by start, then zone, keeping document order among equals', () => {
  const doc = school({
    teachers: ['A', 'X'],
    duties: [
      duty('X', '10:35', '10:45', 'Q'),
      duty('A', '09:40', '09:50', 'R'),
      duty('A', '09:40', '09:45', 'P'),
      duty('X', '09:40', '09:50', 'P'),
      duty('A', '08:45', '08:55', 'S', { day: 1 }),
      duty('B', '07:50', '08:00', 'A'),
    ],
    absences: [allDay('A'), allDay('X')],
  });
  assert.deepEqual(Engine.duties(doc, MONDAY).map((s) => [s.start, s.end, s.zone, s.teacher]), [
    ['09:40', '09:45', 'P', 'A'], ['09:40', '09:50', 'P', 'X'], ['09:40', '09:50', 'R', 'A'], ['10:35', '10:45', 'Q', 'X'],
  ]);
});

test('weekends and texts that are not dates have no segments, whatever the absences', () => {
  const duties = [0, 1, 2, 3, 4].map((day) => duty('A', '09:40', '09:50', 'P', { day }));
  const doc = school({ teachers: ['A'], duties, absences: [allDay('A', '2025-03-01', '2025-03-31')] });
  const cases = [['2025-03-08', 0], ['2025-03-09', 0], ['2025-03-10', 1], ['2025-03-14', 1], ['2025-02-30', 0], ['x', 0]];
  for (const [date, count] of cases) assert.equal(Engine.duties(doc, date).length, count, date);
});

test('a duty whose day is stored as text matches no weekday', () => {
  const doc = school({ teachers: ['A'], duties: [duty('A', '09:40', '09:50', 'P', { day: '0' })], absences: [allDay('A')] });
  assert.deepEqual(Engine.duties(doc, MONDAY), []);
});

test('absent matches teacher, date range and slot', () => {
  const doc = school({ absences: [allDay('A', '2025-03-03', '2025-03-05'), hours('B', '09:00', '10:00'),
    { teacher: 'C', from: MONDAY, to: MONDAY, start: '09:00' }] });
  const slot = (start, end) => ({ start, end });
  const cases = [
    ['A', MONDAY, undefined, true], ['A', '2025-03-05', slot('12:00', '13:00'), true], ['A', '2025-03-06', undefined, false],
    ['A', '2025-03-02', undefined, false], ['B', MONDAY, undefined, true], ['B', MONDAY, slot('09:50', '10:35'), true],
    ['B', MONDAY, slot('10:00', '10:45'), false], ['B', MONDAY, slot('08:00', '09:00'), false],
    ['C', MONDAY, slot('07:00', '08:00'), true], ['D', MONDAY, undefined, false],
  ];
  for (const [teacher, date, slotGiven, expected] of cases) {
    assert.equal(Engine.absent(doc, teacher, date, slotGiven), expected, JSON.stringify([teacher, date, slotGiven]));
  }
  assert.equal(Engine.absent(school({ absences: undefined }), 'A', MONDAY), false);
});

test('lessons of a teacher on the weekday of a date, in document order', () => {
  const doc = school({ lessons: [
    lesson('B', '10:45', '11:30'), lesson('B', '08:00', '08:45', { day: 1 }), lesson('C', '08:00', '08:45'),
    lesson('B', '08:00', '08:45'), lesson('B', '12:00', '12:45', { day: '0' }),
  ] });
  assert.deepEqual(Engine.lessons(doc, 'B', MONDAY).map((l) => l.start), ['10:45', '08:00']);
  assert.deepEqual(Engine.lessons(doc, 'B', '2025-03-04').map((l) => l.start), ['08:00']);
  assert.deepEqual(Engine.lessons(doc, 'B', '2025-03-08'), []);
});
