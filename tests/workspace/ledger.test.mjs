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
// duty. The Monday after (21st) lies outside the week. The absent A and X are never counted.
function issuedSchool() {
  return school({
    teachers: ['A', 'B', 'C', 'D', 'X'],
    duties: [duty('A', '09:40', '09:50', 'P'), duty('B', '10:35', '10:45', 'Q'), duty('B', '12:25', '12:45', 'R')],
    publications: {
      '2026-12-14': [issued(1, [row('2026-12-14', 'P', 'A', 'B')]),
        issued(2, [row('2026-12-14', 'P', 'A', 'C'), row('2026-12-14', 'Q', 'X', 'D', '10:35', '10:45')])],
      '2026-12-15': [issued(1, [row('2026-12-15', 'R', 'A', 'B', '12:25', '12:45')])],
      '2026-12-21': [issued(1, [row('2026-12-21', 'P', 'A', 'D')])],
    },
  });
}

test('the ledger counts only the versions in force, substitutes only, within the period', () => {
  const doc = issuedSchool();
  const week = ledger(doc, Engine, '2026-12-14', '2026-12-20');
  assert.deepEqual(week.lines.map((l) => [l.teacher, l.duties, l.minutes, l.regular]), [
    ['B', 1, 20, 30], ['C', 1, 10, 0], ['D', 1, 10, 0], ['A', 0, 0, 10], ['X', 0, 0, 0],
  ]);
  assert.equal(week.totalMinutes, 40);
  assert.equal(week.totalDuties, 3);
  assert.equal(week.average, 8);
  assert.deepEqual(week.lines.map((l) => l.share), [0.5, 0.25, 0.25, 0, 0]);
  // 20 minutes is more than half again the average of 8; 10 is not.
  assert.deepEqual(week.lines.map((l) => l.farAbove), [true, false, false, false, false]);

  const month = extraDuties(doc, Engine, '2026-12-01', '2026-12-31');
  assert.deepEqual(Object.fromEntries(month), {
    C: { duties: 1, minutes: 10 }, D: { duties: 2, minutes: 20 }, B: { duties: 1, minutes: 20 },
  });
  const empty = ledger(doc, Engine, '2027-01-01', '2027-01-31');
  assert.equal(empty.totalMinutes, 0);
  assert.ok(empty.lines.every((l) => l.minutes === 0 && l.share === 0 && !l.farAbove));
});

test('a substitute the school no longer lists keeps the cover done; damaged entries are passed over', () => {
  const doc = issuedSchool();
  doc.teachers = ['A', 'B', 'X'];
  doc.publications['2026-12-16'] = 'zepsute';
  doc.publications['2026-12-17'] = [issued(1, 'zepsute')];
  doc.publications['2026-12-18'] = [issued(1, [null, row('2026-12-18', 'P', 'A', ''), { ...row('2026-12-18', 'P', 'A', 'B'), end: '9:5' }])];
  const week = ledger(doc, Engine, '2026-12-14', '2026-12-20');
  assert.deepEqual(week.lines.map((l) => [l.teacher, l.duties, l.minutes]), [
    ['B', 2, 20], ['C', 1, 10], ['D', 1, 10], ['A', 0, 0], ['X', 0, 0],
  ]);
});
