// What keeping a step for "Cofnij" adds to a change step, on the large school year of
// bench/engine.bench.js (every date with a stored draft, a year of issued versions).
//
//   node bench/undo.bench.mjs [runs]
//
// A step here is a hand choice on one date. Measured as medians of interleaved runs: working out
// what the step changed (changesBetween, per key and per date) and taking it back (undone); the
// baseline, measured in the same run, is writing the document as JSON, which every save of the
// change step already does.
import { createRequire } from 'node:module';
import os from 'node:os';
import { performance } from 'node:perf_hooks';
import { changesBetween, undone } from '../ui/undo.js';

const require = createRequire(import.meta.url);
const Engine = require('../ui/engine.js');
const { schoolYear } = require('./engine.bench.js');

const RUNS = Math.max(5, Number(process.argv[2]) || 21);

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const { doc, dates } = schoolYear();
// A year of issued versions, one per date, as the history of a school year holds.
doc.publications = {};
for (const date of dates) {
  const rows = structuredClone(doc.drafts[date]);
  doc.publications[date] = [{ version: 1, created: `${date}T07:00:00.000Z`, fingerprint: Engine.fingerprint(rows), rows, manualWarnings: [] }];
}
const day = dates[Math.floor(dates.length / 2)];
const before = structuredClone(doc);
const after = structuredClone(doc);
after.drafts[day][0] = { ...after.drafts[day][0], teacher: '', manual: true, reason: 'Do wyjaśnienia' };
after.revision += 1;

const times = { save: [], changes: [], undo: [] };
let kept = null;
for (let run = 0; run < RUNS; run++) {
  let start = performance.now();
  JSON.stringify(after);
  times.save.push(performance.now() - start);
  start = performance.now();
  kept = changesBetween(before, after);
  times.changes.push(performance.now() - start);
  start = performance.now();
  undone(after, kept);
  times.undo.push(performance.now() - start);
}

const size = (JSON.stringify(doc).length / 1e6).toFixed(1);
console.log(`undo on ${dates.length} dates, a ${size} MB document, ${RUNS} runs, ${os.cpus().length} cores`);
console.log(`kept for one step: ${(JSON.stringify(kept).length / 1e3).toFixed(1)} kB`);
const base = median(times.save);
console.log(`baseline: the document as JSON (every save) ${base.toFixed(1)} ms`);
console.log(`what the step changed: ${median(times.changes).toFixed(1)} ms (${(median(times.changes) / base).toFixed(2)}x the baseline)`);
console.log(`taking it back:        ${median(times.undo).toFixed(1)} ms (${(median(times.undo) / base).toFixed(2)}x the baseline)`);
