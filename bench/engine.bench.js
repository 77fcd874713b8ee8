'use strict';
// How long the engine makes the user wait, on a large generated school year.
//
//   node bench/engine.bench.js [runs]
//
// Measures, as medians of several runs: `build` of the day with the most duty segments; the full
// recompute of every stored draft (what every absence or import triggers); one board redraw's
// engine work for that day; and, as the baseline measured in the same run, a plain literal `build`
// that recounts every segment's candidates on every comparison of the proposal loop (for the worst
// day and, three runs only, for the full recompute). It also
// checks that the literal build and the engine agree on every stored date.

const os = require('node:os');
const { performance } = require('node:perf_hooks');
const assert = require('node:assert/strict');
const Engine = require('../ui/engine.js');

const RUNS = Math.max(3, Number(process.argv[2]) || 15);

// ---- a school year ----------------------------------------------------------------------------

function random(seed) {
  let state = seed >>> 0;
  const next = () => {
    state ^= state << 13; state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5; state >>>= 0;
    return state / 4294967296;
  };
  return { next, int: (n) => Math.floor(next() * n), pick: (list) => list[Math.floor(next() * list.length)] };
}

const GRID = [['08:00', '08:45'], ['08:55', '09:40'], ['09:50', '10:35'], ['10:45', '11:30'], ['11:40', '12:25'],
  ['12:45', '13:30'], ['13:40', '14:25'], ['14:35', '15:20'], ['15:30', '16:15'], ['16:25', '17:10'],
  ['17:20', '18:05'], ['18:15', '19:00']];
const BREAKS = [['07:50', '08:00'], ['09:40', '09:50'], ['10:35', '10:45'], ['12:25', '12:45']];
const SURNAMES = ['Nowak', 'Kowalski', 'Wiśniewski', 'Wójcik', 'Kowalczyk', 'Kamiński', 'Lewandowski', 'Zieliński',
  'Szymański', 'Woźniak', 'Dąbrowski', 'Kozłowski', 'Jankowski', 'Mazur', 'Kwiatkowski', 'Krawczyk', 'Piotrowski',
  'Grabowski', 'Nowakowski', 'Pawłowski', 'Michalski', 'Nowicki', 'Adamczyk', 'Dudek', 'Zając', 'Wieczorek',
  'Jabłoński', 'Król', 'Majewski', 'Olszewski', 'Jaworski', 'Wróbel', 'Malinowski', 'Pawlak', 'Witkowski', 'Walczak',
  'Stępień', 'Górski', 'Rutkowski', 'Michalak'];
const INITIALS = ['A.', 'Ł.', 'Ż.'];

function schoolYear() {
  const rng = random(20250901);
  const teachers = SURNAMES.flatMap((s) => INITIALS.map((i) => s + ' ' + i)).sort(new Intl.Collator('pl').compare);
  const rooms = Array.from({ length: 45 }, (_, i) => String(101 + i));
  const classes = Array.from({ length: 24 }, (_, i) => (1 + (i % 8)) + 'abc'[Math.floor(i / 8)]);
  const lessons = [];
  const records = new Map();
  for (const teacher of teachers) {
    for (let day = 0; day < 5; day++) {
      const first = rng.int(3);
      for (let n = first; n < first + 9; n++) {
        const room = rng.pick(rooms);
        const taught = [rng.pick(classes)];
        lessons.push({ teacher, day, lesson: n, start: GRID[n][0], end: GRID[n][1], room, classes: taught });
        const key = room + '|' + day + '|' + n;
        if (records.has(key)) records.get(key).classes.push(...taught);
        else records.set(key, { room, day, lesson: n, classes: taught.slice() });
      }
    }
  }
  const zones = {};
  const zoneNames = Array.from({ length: 15 }, (_, i) => 'Strefa ' + (i + 1));
  zoneNames.forEach((zone, i) => { zones[zone] = rooms.slice(i * 3, i * 3 + 3); });
  const duties = [];
  for (let day = 0; day < 5; day++) {
    const onDuty = teachers.slice().sort(() => rng.next() - 0.5);
    let next = 0;
    for (const [start, end] of BREAKS) {
      for (const zone of zoneNames) {
        const teacher = onDuty[next++];
        const zoneLabel = zone + ' (sale ' + zones[zone].join(', ') + ')';
        duties.push({ day, start, end, zone, zoneLabel, teacher,
          id: 'duty:' + JSON.stringify([day, start, end, zone, zoneLabel, teacher]) });
      }
    }
  }
  const dates = [];
  for (const day = new Date(2025, 8, 1, 12); dates.length < 190; day.setDate(day.getDate() + 1)) {
    if (day.getDay() === 0 || day.getDay() === 6) continue;
    dates.push(day.getFullYear() + '-' + String(day.getMonth() + 1).padStart(2, '0') + '-' + String(day.getDate()).padStart(2, '0'));
  }
  const absences = [];
  for (let week = 0; week < dates.length / 5; week++) {
    const count = 10 + rng.int(11);
    for (let i = 0; i < count; i++) {
      const at = week * 5 + rng.int(5);
      if (at >= dates.length) continue;
      const teacher = rng.pick(teachers);
      const id = 'abs-' + absences.length;
      if (rng.next() < 0.6) {
        absences.push({ id, teacher, from: dates[at], to: dates[Math.min(dates.length - 1, at + rng.int(3))] });
      } else {
        const from = 7 * 60 + 30 + rng.int(7 * 12) * 5;
        const until = Math.min(17 * 60, from + 45 + rng.int(24) * 5);
        const clock = (m) => String(Math.floor(m / 60)).padStart(2, '0') + ':' + String(m % 60).padStart(2, '0');
        absences.push({ id, teacher, from: dates[at], to: dates[at], start: clock(from), end: clock(until) });
      }
    }
  }
  const doc = {
    schema: 1, revision: 0, assignmentRules: 3, teachers, lessons, duties, zones,
    roomPlan: { records: [...records.values()] }, absences, drafts: {}, publications: {},
    sources: { lessons: '', rooms: '', duties: '' },
  };
  // every date has a stored draft, a few rows of which were chosen or cleared by hand
  for (const date of dates) {
    let rows = Engine.build(doc, date);
    for (const row of rows.slice()) {
      if (rng.next() > 0.2) continue;
      const segment = Engine.duties(doc, date).find((s) => s.key === row.key);
      const names = Engine.choices(doc, segment, date, rows).map((c) => c.teacher);
      const name = rng.next() < 0.1 ? '' : rng.pick(names.slice(0, 6));
      const selection = Engine.manualSelection(doc, segment, date, rows, name);
      rows = rows.map((r) => (r.key === row.key ? { ...r, ...selection } : r));
    }
    doc.drafts[date] = rows;
  }
  return { doc, dates };
}

// ---- the literal proposal loop, the baseline ---------------------------------------------------

function literalBuild(doc, date, previous = []) {
  const segments = Engine.duties(doc, date);
  const out = [];
  for (const d of segments) {
    const old = previous.find((r) => r.key === d.key && r.manual);
    if (!old) continue;
    const c = Engine.choices(doc, d, date, out).find((x) => x.teacher === old.teacher);
    if (c && (c.available || old.override)) out.push({ ...d, ...Engine.manualSelection(doc, d, date, out, old.teacher) });
  }
  const remaining = segments.filter((d) => !out.some((r) => r.key === d.key));
  while (remaining.length > 0) {
    remaining.sort((a, b) => Engine.candidates(doc, a, date, out).length - Engine.candidates(doc, b, date, out).length ||
      a.start.localeCompare(b.start));
    const d = remaining.shift();
    const c = Engine.candidates(doc, d, date, out)[0];
    out.push({ ...d, original: d.teacher, teacher: c ? c.teacher : '', manual: false, override: false,
      reason: c ? c.reason : 'Brak dostępnego nauczyciela' });
  }
  for (const row of out) row.original = segments.find((d) => d.key === row.key).teacher;
  return out.sort((a, b) => a.start.localeCompare(b.start) || a.zone.localeCompare(b.zone));
}

// ---- measuring ---------------------------------------------------------------------------------

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// Wall-clock and processor-time medians: the machine is shared, so the processor time of this
// process shows what the engine costs when other work competes for the two cores.
function measure(runs, work) {
  work();
  const wall = [];
  const cpu = [];
  for (let i = 0; i < runs; i++) {
    const used = process.cpuUsage();
    const started = performance.now();
    work();
    wall.push(performance.now() - started);
    const spent = process.cpuUsage(used);
    cpu.push((spent.user + spent.system) / 1000);
  }
  return { wall: median(wall), cpu: median(cpu) };
}

function redraw(doc, date) {
  const rows = doc.drafts[date];
  const segments = Engine.duties(doc, date);
  for (const row of rows) {
    const segment = segments.find((s) => s.key === row.key);
    if (segment) Engine.choices(doc, segment, date, rows);
  }
  Engine.validate(doc, date, rows);
  Engine.warnings(doc, date, rows);
  Engine.fingerprint(rows);
}

function main() {
  const started = performance.now();
  const { doc, dates } = schoolYear();
  const generated = performance.now() - started;
  const worst = dates.reduce((best, date) => (doc.drafts[date].length > doc.drafts[best].length ? date : best), dates[0]);
  const segmentCount = dates.reduce((sum, date) => sum + doc.drafts[date].length, 0);

  for (const date of dates) {
    assert.deepStrictEqual(Engine.build(doc, date, doc.drafts[date]), literalBuild(doc, date, doc.drafts[date]), date);
  }

  const buildWorst = measure(RUNS, () => Engine.build(doc, worst, doc.drafts[worst]));
  const literalWorst = measure(Math.max(3, RUNS >> 2), () => literalBuild(doc, worst, doc.drafts[worst]));
  const recompute = measure(RUNS, () => { for (const date of dates) Engine.build(doc, date, doc.drafts[date]); });
  const literalRecompute = measure(3, () => { for (const date of dates) literalBuild(doc, date, doc.drafts[date]); });
  const redrawWorst = measure(RUNS * 2, () => redraw(doc, worst));

  const ms = (value) => value.toFixed(2) + ' ms';
  const both = (m) => ms(m.wall) + ' (processor ' + ms(m.cpu) + ')';
  console.log('school year: %d teachers, %d lessons, %d duties, %d room records, %d absences, %d dates with drafts (%d segments); generated in %s',
    doc.teachers.length, doc.lessons.length, doc.duties.length, doc.roomPlan.records.length, doc.absences.length, dates.length,
    segmentCount, ms(generated));
  console.log('worst day %s: %d segments', worst, doc.drafts[worst].length);
  console.log('literal build agrees with the engine on all %d dates', dates.length);
  console.log('medians of %d runs, wall clock (processor time of this process); load average %s:',
    RUNS, os.loadavg().map((l) => l.toFixed(1)).join(' '));
  console.log('  build, worst day:                    %s', both(buildWorst));
  console.log('  literal build, worst day (baseline): %s, %sx the engine',
    both(literalWorst), (literalWorst.wall / buildWorst.wall).toFixed(0));
  console.log('  full recompute of %d drafts:        %s, goal < 100 ms', dates.length, both(recompute));
  console.log('  the same with the literal build:     %s, %sx the engine',
    both(literalRecompute), (literalRecompute.wall / recompute.wall).toFixed(0));
  console.log('  board redraw engine work, worst day: %s, goal < 4 ms', both(redrawWorst));
}

if (require.main === module) main();
module.exports = { schoolYear, literalBuild, redraw };
