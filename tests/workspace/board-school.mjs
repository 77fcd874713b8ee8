// A small school for the workspace tests, and helpers to put it on a running server.
//
// Monday 2027-01-04: Adamczyk (A) and Wróbel (X) are away all day. A's duty P 09:40–09:50 can only
// go to Bąk (Cieślak has her own duty R then, Dudek has no lessons); X's duty Q 10:35–10:45 then
// goes to Cieślak, whose own 10 minutes weigh less than Bąk's 10 assigned ones.
// Tuesday: A's duty P has nobody at school, so the row stays without a substitute.
// Wednesday: a duty whose teacher is present, so nothing needs cover.
// Thursday: A's P 09:40–09:50 and X's S 09:45–09:55 overlap; Bąk and Dudek are both free.
import assert from 'node:assert/strict';

export const A = 'Adamczyk Anna';
export const B = 'Bąk Łucja';
export const C = 'Cieślak Żaneta';
export const D = 'Dudek Olaf';
export const X = 'Wróbel Xenia';

export const MONDAY = '2027-01-04';
export const TUESDAY = '2027-01-05';
export const WEDNESDAY = '2027-01-06';
export const THURSDAY = '2027-01-07';
export const SATURDAY = '2027-01-09';

export const P_LABEL = 'Parter przy sali 101';

export function dutyRecord(day, start, end, zone, teacher, zoneLabel = zone) {
  return {
    day, start, end, zone, zoneLabel, teacher,
    id: `duty:${JSON.stringify([day, start, end, zone, zoneLabel, teacher])}`,
  };
}

const lesson = (teacher, day, number, start, end, room = '101') => ({
  teacher, day, lesson: number, start, end, room, classes: ['1a'],
});

export function smallSchool(overrides = {}) {
  const names = overrides.names ?? {};
  const [a, b, c, d, x] = [A, B, C, D, X].map((n) => names[n] ?? n);
  const pLabel = overrides.pLabel ?? P_LABEL;
  return {
    schema: 1,
    revision: 0,
    assignmentRules: 3,
    teachers: [a, b, c, d, x],
    lessons: [
      lesson(a, 0, 1, '08:00', '08:45'),
      lesson(x, 0, 1, '08:00', '08:45'),
      lesson(b, 0, 1, '08:00', '08:45'),
      lesson(b, 0, 4, '10:45', '11:30'),
      lesson(c, 0, 2, '08:55', '09:40'),
      lesson(c, 0, 4, '10:45', '11:30'),
      lesson(b, 3, 1, '08:00', '08:45'),
      lesson(b, 3, 4, '10:45', '11:30'),
      lesson(d, 3, 1, '08:00', '08:45'),
      lesson(d, 3, 4, '10:45', '11:30'),
    ],
    duties: [
      dutyRecord(0, '09:40', '09:50', 'P', a, pLabel),
      dutyRecord(0, '10:35', '10:45', 'Q', x),
      dutyRecord(0, '09:40', '09:50', 'R', c),
      dutyRecord(1, '09:40', '09:50', 'P', a, pLabel),
      dutyRecord(2, '09:40', '09:50', 'P', b, pLabel),
      dutyRecord(3, '09:40', '09:50', 'P', a, pLabel),
      dutyRecord(3, '09:45', '09:55', 'S', x),
    ],
    zones: { P: ['101'], Q: [], R: [], S: [] },
    roomPlan: { records: [] },
    absences: [
      { id: '6f1c2a54-5d7e-4d47-9d0b-1f3e7c9a0b11', teacher: a, from: MONDAY, to: THURSDAY },
      { id: '0a4b8e2c-9c55-4e0e-8f7a-2b6d4e8c1f22', teacher: x, from: MONDAY, to: MONDAY },
      { id: '9d2e7f1a-3b64-4c88-a1d9-5e0f2c7b3a33', teacher: x, from: THURSDAY, to: THURSDAY },
    ],
    drafts: {},
    publications: {},
    sources: { lessons: 'lekcje.csv', rooms: '', duties: 'dyzury.csv' },
    ...overrides.extra,
  };
}

// Stores a document through the server's own save, as a second page would.
export async function postDocument(server, doc) {
  const answer = await fetch(`${server.base}/api/state`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Origin: server.base },
    body: JSON.stringify(doc),
  });
  assert.equal(answer.status, 200, await answer.text());
}

export const boardRows = (page) => page.$$eval('#rows tr', (rows) => rows.map((row) => ({
  className: row.className,
  cells: [...row.cells].map((cell) => cell.textContent),
  button: row.querySelector('button').className,
  reasonClass: row.cells[4].className,
})));
