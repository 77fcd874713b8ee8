// How long one complete redraw of the workspace takes in Chromium on the worst day of a large
// school year (the school year of bench/engine.bench.js, every date with a stored draft).
//
//   node bench/board.bench.mjs [runs]        (needs build/pelivo and /usr/bin/chromium)
//
// A redraw is what a change of the date field runs: the board of the selected date and every other
// area. Measured inside the page, as medians of interleaved runs: the script alone, and the script
// followed by the style and layout it causes. The baseline, measured in the same run, is the same
// redraw on a Saturday, which has no rows: its cost is what the other areas and the fixed parts
// of the board take, so the difference is the board's rows, checks and warnings.
import { createRequire } from 'node:module';
import os from 'node:os';
import { median, serveDocument, openReady } from './workspace_page.mjs';

const require = createRequire(import.meta.url);
const { schoolYear } = require('./engine.bench.js');

const RUNS = Math.max(5, Number(process.argv[2]) || 41);

const { doc, dates } = schoolYear();
const worst = dates.reduce((best, date) => (doc.drafts[date].length > doc.drafts[best].length ? date : best), dates[0]);
const saturday = '2025-09-06';
doc.revision = 1;

const { server, browser, stop } = await serveDocument(doc);
try {
  const page = await openReady(browser, server);

  const timings = await page.evaluate(({ runs, days }) => {
    const field = document.getElementById('date');
    const once = (day, withLayout) => {
      field.value = day;
      const started = performance.now();
      field.dispatchEvent(new Event('change'));
      if (withLayout) void document.body.offsetHeight;
      const spent = performance.now() - started;
      void document.body.offsetHeight;
      return spent;
    };
    const result = { script: {}, layout: {} };
    for (const day of days) { result.script[day] = []; result.layout[day] = []; once(day, true); }
    for (let i = 0; i < runs; i += 1) {
      for (const day of days) {
        result.script[day].push(once(day, false));
        result.layout[day].push(once(day, true));
      }
    }
    // What parsing the absence list's unchanged markup again costs inside every redraw.
    const list = document.getElementById('absenceRows');
    const markup = list.innerHTML;
    result.absenceList = [];
    for (let i = 0; i < runs; i += 1) {
      const started = performance.now();
      list.innerHTML = markup;
      result.absenceList.push(performance.now() - started);
    }
    return result;
  }, { runs: RUNS, days: [worst, saturday] });

  const rows = await page.evaluate((day) => {
    const field = document.getElementById('date');
    field.value = day;
    field.dispatchEvent(new Event('change'));
    return document.querySelectorAll('#rows tr').length;
  }, worst);
  const notice = await page.textContent('#notice');
  if (notice) throw new Error(`the page reported: ${notice}`);
  const ms = (v) => `${v.toFixed(2)} ms`;
  const line = (kind) => {
    const hard = median(timings[kind][worst]);
    const base = median(timings[kind][saturday]);
    return `${ms(hard)} (Saturday baseline ${ms(base)}, ratio ${(hard / base).toFixed(1)}x, board rows ${ms(hard - base)})`;
  };
  console.log('school year: %d teachers, %d lessons, %d duties, %d absences, %d dates with drafts',
    doc.teachers.length, doc.lessons.length, doc.duties.length, doc.absences.length, dates.length);
  console.log('worst day %s: %d segments, %d rows on the board', worst, doc.drafts[worst].length, rows);
  console.log('medians of %d interleaved runs in Chromium; load average %s:', RUNS, os.loadavg().map((l) => l.toFixed(1)).join(' '));
  console.log('  complete redraw, script only:         %s', line('script'));
  console.log('  complete redraw, with style + layout: %s', line('layout'));
  console.log('  of which parsing the unchanged absence list (%d entries) again: %s',
    doc.absences.length, ms(median(timings.absenceList)));
  console.log('  goal: under 16 ms (one frame) for the worst day');
} finally {
  await stop();
}
