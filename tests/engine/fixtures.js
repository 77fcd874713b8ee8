'use strict';
// Small school documents built in code for the engine tests, and a seeded generator of random ones.

const Engine = require('../../ui/engine.js');

const MONDAY = '2025-03-03';

function dutyId(day, start, end, zone, zoneLabel, teacher) {
  return 'duty:' + JSON.stringify([day, start, end, zone, zoneLabel || zone, teacher]);
}

function duty(teacher, start, end, zone, extra = {}) {
  const day = extra.day ?? 0;
  const zoneLabel = extra.zoneLabel ?? zone;
  return { day, start, end, zone, zoneLabel, teacher, id: dutyId(day, start, end, zone, zoneLabel, teacher), ...extra };
}

function lesson(teacher, start, end, extra = {}) {
  return { teacher, day: 0, lesson: 0, start, end, room: '', classes: [], ...extra };
}

function allDay(teacher, from = MONDAY, to = from) {
  return { id: 'abs-' + teacher + '-' + from, teacher, from, to };
}

function hours(teacher, start, end, date = MONDAY) {
  return { id: 'abs-' + teacher + '-' + start, teacher, from: date, to: date, start, end };
}

function school(parts = {}) {
  return {
    schema: 1,
    revision: 0,
    assignmentRules: 3,
    teachers: parts.teachers || [],
    lessons: parts.lessons || [],
    duties: parts.duties || [],
    zones: parts.zones || {},
    roomPlan: { records: parts.records || [] },
    absences: parts.absences || [],
    drafts: {},
    publications: parts.publications || {},
    sources: { lessons: '', rooms: '', duties: '' },
  };
}

function deepFreeze(value) {
  if (typeof value === 'object' && value !== null && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const key of Object.keys(value)) deepFreeze(value[key]);
  }
  return value;
}

function segmentOf(doc, date, zone, start) {
  const found = Engine.duties(doc, date).find((s) => s.zone === zone && (start === undefined || s.start === start));
  if (!found) throw new Error('no segment ' + zone + ' on ' + date);
  return found;
}

// Merge a hand-made selection into the row of one segment, as the teacher picker does.
function pick(doc, date, rows, zone, teacher) {
  const segment = segmentOf(doc, date, zone);
  const selection = Engine.manualSelection(doc, segment, date, rows, teacher);
  return rows.map((row) => (row.key === segment.key ? { ...row, ...selection } : row));
}

// ---- random documents ---------------------------------------------------------------------------

function random(seed) {
  let state = seed >>> 0 || 1;
  const next = () => {
    state ^= state << 13; state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5; state >>>= 0;
    return state / 4294967296;
  };
  return {
    next,
    int: (n) => Math.floor(next() * n),
    chance: (p) => next() < p,
    pick: (list) => list[Math.floor(next() * list.length)],
  };
}

const NAMES = ['Adamska', 'Ćwik', 'Dąbrowski', 'Kowalska', 'Lis', 'Łuczak', 'Nowak', 'Śliwa', 'Zieliński', 'Żak', 'Bąk', 'Zbigniew'];
const GRID = [['08:00', '08:45'], ['08:55', '09:40'], ['09:50', '10:35'], ['10:45', '11:30'], ['11:40', '12:25'],
  ['12:45', '13:30'], ['13:40', '14:25'], ['14:35', '15:20']];
const BREAKS = [['07:50', '08:00'], ['08:45', '08:55'], ['09:40', '09:50'], ['10:35', '10:45'], ['12:25', '12:45']];
const ZONES = { P: ['101', '102'], Q: ['103'], R: [], S: ['104', '105'] };
const ROOMS = ['101', '102', '103', '104', '105', '106'];
const CLASSES = ['1a', '1b', '2a', '2b'];
const WEEK = ['2025-03-03', '2025-03-04', '2025-03-05', '2025-03-06', '2025-03-07'];
const CLOCK = ['07:30', '07:55', '08:00', '08:30', '08:50', '09:00', '09:42', '09:45', '09:50', '10:00', '10:40', '11:00', '12:30', '13:00'];

// A small but busy school week: most teachers teach a block of lessons each day, breaks are covered
// in several zones, and a few whole-day, hourly and start-only absences fall on the week.
function randomSchool(seed) {
  const rng = random(seed);
  const count = 5 + rng.int(6);
  const teachers = NAMES.slice().sort(() => rng.next() - 0.5).slice(0, count);
  if (rng.chance(0.7)) teachers.sort(new Intl.Collator('pl').compare);
  const lessons = [];
  const records = [];
  for (const teacher of teachers) {
    for (let day = 0; day < 5; day++) {
      if (rng.chance(0.1)) continue;
      const first = rng.int(4);
      const length = 1 + rng.int(5);
      for (let n = first; n < Math.min(GRID.length, first + length); n++) {
        if (rng.chance(0.1)) continue;
        const room = rng.pick(ROOMS);
        const classes = rng.chance(0.2) ? [] : [rng.pick(CLASSES)];
        lessons.push({ teacher, day, lesson: n, start: GRID[n][0], end: GRID[n][1], room, classes });
        if (rng.chance(0.8)) records.push({ room, day, lesson: n, classes: rng.chance(0.8) ? classes : [rng.pick(CLASSES)] });
      }
    }
  }
  const duties = [];
  for (let day = 0; day < 5; day++) {
    for (const [start, end] of BREAKS) {
      for (const zone of Object.keys(ZONES)) {
        if (!rng.chance(0.5)) continue;
        const zoneLabel = rng.chance(0.3) ? zone + ' (parter)' : zone;
        duties.push(duty(rng.pick(teachers), start, end, zone, { day, zoneLabel }));
      }
    }
  }
  const absences = [];
  const absentCount = 3 + rng.int(6);
  for (let i = 0; i < absentCount; i++) {
    const teacher = rng.pick(teachers);
    const from = rng.int(5);
    if (rng.chance(0.5)) {
      absences.push(allDay(teacher, WEEK[from], WEEK[Math.min(4, from + rng.int(3))]));
    } else {
      const a = rng.int(CLOCK.length - 1);
      const b = a + 1 + rng.int(CLOCK.length - 1 - a);
      const absence = hours(teacher, CLOCK[a], CLOCK[b], WEEK[from]);
      if (rng.chance(0.15)) delete absence.end;
      absences.push(absence);
    }
  }
  return school({ teachers, lessons, duties, absences, zones: ZONES, records: rng.chance(0.5) ? records : [] });
}

// Hand-made picks and clears on some rows, each judged against the draft as it stands, as the
// teacher picker makes them one after another.
function randomHandChoices(doc, date, rows, seed) {
  const rng = random(seed);
  let draft = rows;
  for (const row of rows) {
    if (!rng.chance(0.6)) continue;
    const segment = Engine.duties(doc, date).find((s) => s.key === row.key);
    const options = Engine.choices(doc, segment, date, draft).map((c) => c.teacher);
    const name = rng.chance(0.15) || options.length === 0 ? '' : rng.pick(options);
    const selection = Engine.manualSelection(doc, segment, date, draft, name);
    draft = draft.map((r) => (r.key === row.key ? { ...r, ...selection } : r));
  }
  return draft;
}

module.exports = {
  Engine, MONDAY, WEEK, dutyId, duty, lesson, allDay, hours, school, deepFreeze, segmentOf, pick,
  random, randomSchool, randomHandChoices,
};
