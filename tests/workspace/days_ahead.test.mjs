// The days ahead: which dates, and each one judged as the board would, without saving anything.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { schoolDaysFrom, daysAhead } from '../../ui/days_ahead.js';

const require = createRequire(import.meta.url);
const { Engine, duty, lesson, allDay, hours, school } = require('../engine/fixtures.js');

test('ten school days from a date skip weekends and cross months', () => {
  assert.deepEqual(schoolDaysFrom('2026-12-26', 10), ['2026-12-28', '2026-12-29', '2026-12-30', '2026-12-31',
    '2027-01-01', '2027-01-04', '2027-01-05', '2027-01-06', '2027-01-07', '2027-01-08']);
  assert.deepEqual(schoolDaysFrom('2027-03-26', 3), ['2027-03-26', '2027-03-29', '2027-03-30']);
});

// Monday 2025-03-03 and Tuesday: A is away, her duty P goes to B, who teaches around it (C teaches
// through it). C is away for two spells of hours on Monday. Monday 2025-03-10: A and B are away, so
// nobody is free for P.
function weekSchool() {
  const taught = (teacher, start, end) => [0, 1].map((day) => lesson(teacher, start, end, { day }));
  return school({
    teachers: ['A', 'B', 'C'],
    lessons: [...taught('B', '08:00', '08:45'), ...taught('B', '10:45', '11:30'), ...taught('C', '09:00', '10:00')],
    duties: [duty('A', '09:40', '09:50', 'P'), duty('A', '09:40', '09:50', 'P', { day: 1 })],
    absences: [allDay('A', '2025-03-03', '2025-03-04'), hours('C', '08:00', '08:30', '2025-03-03'),
      hours('C', '11:00', '12:00', '2025-03-03'), allDay('B', '2025-03-10'), allDay('A', '2025-03-10')],
  });
}

test('each day: absent teachers, duties without a substitute, and the plan against its version in force', () => {
  const doc = weekSchool();
  const monday = Engine.build(doc, '2025-03-03');
  doc.drafts['2025-03-03'] = monday;
  Engine.publish(doc, '2025-03-03', monday);
  const tuesday = Engine.build(doc, '2025-03-04');
  Engine.publish(doc, '2025-03-04', tuesday);
  doc.drafts['2025-03-04'] = tuesday.map((r) => ({ ...r, teacher: 'C', manual: true }));
  const before = structuredClone(doc);

  const days = daysAhead(doc, Engine, '2025-03-03', 6);
  assert.deepEqual(days.map((d) => [d.day, d.absent, d.open, d.state]), [
    ['2025-03-03', 2, 0, 'issued'],
    ['2025-03-04', 1, 0, 'changed'],
    ['2025-03-05', 0, 0, 'none'],
    ['2025-03-06', 0, 0, 'none'],
    ['2025-03-07', 0, 0, 'none'],
    // No draft stored yet: built as the board would, with nobody free for P.
    ['2025-03-10', 2, 1, 'none'],
  ]);
  assert.deepEqual(doc, before, 'looking ahead changes nothing');
});
