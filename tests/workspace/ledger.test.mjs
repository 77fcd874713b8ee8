// The extra-duty ledger over issued versions: periods, which version counts, what counts as cover.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { periodOf, addDays, ledger, extraDuties } from '../../ui/ledger.js';

const require = createRequire(import.meta.url);
const { Engine, duty, school } = require('../engine/fixtures.js');

test('periods around a date: week Monday to Sunday, calendar month, school year from September', () => {
  const cases = [
    ['week', '2026-12-16', '2026-12-14', '2026-12-20'],
    ['week', '2026-12-14', '2026-12-14', '2026-12-20'],
    ['week', '2026-12-20', '2026-12-14', '2026-12-20'],
    ['week', '2026-12-31', '2026-12-28', '2027-01-03'],
    ['week', '2026-10-28', '2026-10-26', '2026-11-01'],
    ['week', '2027-03-31', '2027-03-29', '2027-04-04'],
    ['month', '2028-02-10', '2028-02-01', '2028-02-29'],
    ['month', '2027-02-28', '2027-02-01', '2027-02-28'],
    ['month', '2026-12-01', '2026-12-01', '2026-12-31'],
    ['year', '2026-09-01', '2026-09-01', '2027-08-31'],
    ['year', '2027-08-31', '2026-09-01', '2027-08-31'],
    ['year', '2027-01-15', '2026-09-01', '2027-08-31'],
  ];
  for (const [kind, day, from, to] of cases) assert.deepEqual(periodOf(kind, day), { from, to }, `${kind} of ${day}`);
  assert.equal(addDays('2026-10-24', 2), '2026-10-26');
  assert.equal(addDays('2027-03-01', -1), '2027-02-28');
});

const row = (day, zone, original, teacher, start = '09:40', end = '09:50') => ({
  key: `${day}|${zone}`, date: day, zone, zoneLabel: zone, start, end, original, teacher, manual: false, override: false,
});
const issued = (version, rows) => ({ version, created: '2026-12-14T07:00:00.000Z', fingerprint: `f${version}`, rows });

// Mon 14th: version 1 gave B cover, version 2 (in force) C and D. Tue 15th: B covers a 20-minute
// duty, Wed 16th two of 10 minutes. The Monday after (21st) lies outside the week. The absent A and
// X are never counted.
function issuedSchool() {
  return school({
    teachers: ['A', 'B', 'C', 'D', 'X'],
    duties: [duty('A', '09:40', '09:50', 'P'), duty('B', '10:35', '10:45', 'Q'), duty('B', '12:25', '12:45', 'R')],
    publications: {
      '2026-12-14': [issued(1, [row('2026-12-14', 'P', 'A', 'B')]),
        issued(2, [row('2026-12-14', 'P', 'A', 'C'), row('2026-12-14', 'Q', 'X', 'D', '10:35', '10:45')])],
      '2026-12-15': [issued(1, [row('2026-12-15', 'R', 'A', 'B', '12:25', '12:45')])],
      '2026-12-16': [issued(1, [row('2026-12-16', 'P', 'A', 'B'), row('2026-12-16', 'Q', 'X', 'B', '10:35', '10:45')])],
      '2026-12-21': [issued(1, [row('2026-12-21', 'P', 'A', 'D')])],
    },
  });
}

test('the ledger counts only the versions in force, substitutes only, within the period', () => {
  const doc = issuedSchool();
  const week = ledger(doc, Engine, '2026-12-14', '2026-12-20');
  assert.deepEqual(week.lines.map((l) => [l.teacher, l.duties, l.minutes, l.regular]), [
    ['B', 3, 40, 30], ['C', 1, 10, 0], ['D', 1, 10, 0], ['A', 0, 0, 10], ['X', 0, 0, 0],
  ]);
  assert.equal(week.totalMinutes, 60);
  assert.equal(week.totalDuties, 5);
  assert.equal(week.average, 12);
  assert.deepEqual(week.lines.map((l) => Math.round(l.share * 1000)), [667, 167, 167, 0, 0]);
  // 40 minutes is more than half again the average of 12, and 3 duties are two above the average 1.
  assert.deepEqual(week.lines.map((l) => l.farAbove), [true, false, false, false, false]);
  // With Wednesday's two duties withdrawn, B's 20 minutes are still above 1.5 × 8, but one duty is
  // not two above the average: nobody stands out.
  doc.publications['2026-12-16'].push(issued(2, []));
  assert.deepEqual(ledger(doc, Engine, '2026-12-14', '2026-12-20').lines.map((l) => l.farAbove), [false, false, false, false, false]);
  doc.publications['2026-12-16'].pop();

  const month = extraDuties(doc, Engine, '2026-12-01', '2026-12-31');
  assert.deepEqual(Object.fromEntries(month), {
    C: { duties: 1, minutes: 10 }, D: { duties: 2, minutes: 20 }, B: { duties: 3, minutes: 40 },
  });
  const empty = ledger(doc, Engine, '2027-01-01', '2027-01-31');
  assert.equal(empty.totalMinutes, 0);
  assert.ok(empty.lines.every((l) => l.minutes === 0 && l.share === 0 && !l.farAbove));
});

test('a substitute the school no longer lists keeps the cover done; damaged entries are passed over', () => {
  const doc = issuedSchool();
  doc.teachers = ['A', 'B', 'X'];
  doc.publications['2026-12-19'] = 'zepsute';
  doc.publications['2026-12-17'] = [issued(1, 'zepsute')];
  doc.publications['2026-12-18'] = [issued(1, [null, row('2026-12-18', 'P', 'A', ''), { ...row('2026-12-18', 'P', 'A', 'B'), end: '9:5' }])];
  const week = ledger(doc, Engine, '2026-12-14', '2026-12-20');
  assert.deepEqual(week.lines.map((l) => [l.teacher, l.duties, l.minutes]), [
    ['B', 4, 40], ['C', 1, 10], ['D', 1, 10], ['A', 0, 0], ['X', 0, 0],
  ]);
});
