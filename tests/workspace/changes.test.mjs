// Changes between two lists of plan rows: every kind of change once, the rows left alone, and the
// teachers released from cover.
import test from 'node:test';
import assert from 'node:assert/strict';
import { rowChanges, releasedTeachers } from '../../ui/changes.js';

const row = (key, start, zone, teacher, original = 'Adamczyk Anna') => ({
  key, start, end: `${start.slice(0, 3)}${String(Number(start.slice(3)) + 10).padStart(2, '0')}`, zone, zoneLabel: zone, original, teacher,
});

const VERSION_1 = [
  row('g', '08:45', 'Gimnastyczna', 'Zielińska Ewa'),
  row('c', '09:40', 'Korytarz', 'Nowak Jan'),
  row('y', '10:35', 'Boisko', ''),
  row('h', '11:30', 'Hol', 'Kowal Ola'),
  row('s', '12:25', 'Stołówka', 'Lis Adam'),
];
const DRAFT = [
  row('g', '08:45', 'Gimnastyczna', 'Wójcik Piotr'),
  row('y', '10:35', 'Boisko', 'Nowak Jan'),
  row('h', '11:30', 'Hol', ''),
  row('s', '12:25', 'Stołówka', 'Lis Adam'),
  row('n', '08:00', 'Parter', 'Lis Adam', 'Wróbel Xenia'),
];

test('each kind of change, in time order, and the rows left alone', () => {
  const changes = rowChanges(VERSION_1, DRAFT);
  assert.deepEqual(changes.map((c) => [c.key, c.kind, c.was, c.now]), [
    ['n', 'added', '', 'Lis Adam'],
    ['g', 'replaced', 'Zielińska Ewa', 'Wójcik Piotr'],
    ['c', 'gone', 'Nowak Jan', ''],
    ['y', 'new', '', 'Nowak Jan'],
    ['h', 'removed', 'Kowal Ola', ''],
  ]);
  assert.equal(changes[0].original, 'Wróbel Xenia');
  assert.deepEqual(rowChanges(VERSION_1, VERSION_1), []);
  assert.deepEqual(rowChanges([], []), []);
});

test('the teachers released from cover, in Polish order, with their rows', () => {
  const released = releasedTeachers(rowChanges(VERSION_1, DRAFT));
  assert.deepEqual(released.map((r) => [r.teacher, r.rows.map((c) => c.key)]), [
    ['Kowal Ola', ['h']],
    ['Nowak Jan', ['c']],
    ['Zielińska Ewa', ['g']],
  ]);
});
