// What looking beyond one day costs in Chromium on a large school year with issued versions
// (bench/issued_year.mjs): the extra-duty ledger of the whole school year, the strip of ten days
// ahead, drawing the "Obciążenie" tab, and a complete redraw of the board with its strip.
//
//   node bench/workload.bench.mjs [runs]      (needs build/pelivo and /usr/bin/chromium)
//
// Measured inside the page, as medians of interleaved runs. Baselines from the same run: the
// ledger of one week, the strip on dates without any absence, the tab for one month, and the
// board's redraw on a Saturday.
import os from 'node:os';
import { median, serveDocument, openReady } from './workspace_page.mjs';
import { issuedSchoolYear } from './issued_year.mjs';

const RUNS = Math.max(5, Number(process.argv[2]) || 31);

const { doc, dates } = issuedSchoolYear();
const worst = dates.reduce((best, day) => (doc.drafts[day].length > doc.drafts[best].length ? day : best), dates[0]);
const nextDay = dates[dates.indexOf(worst) + 1];
const lastWeek = dates[dates.length - 3]; // its ten days run past the stored drafts
doc.revision = 1;

const { server, browser, stop } = await serveDocument(doc);
try {
  const page = await openReady(browser, server, { width: 1366, height: 768 });

  const timings = await page.evaluate(async ({ runs, worst, nextDay, lastWeek }) => {
    const { ledger, periodOf } = await import('/ledger.js');
    const { daysAhead } = await import('/days_ahead.js');
    const data = await (await fetch('/api/state')).json();
    const year = periodOf('year', worst);
    const week = periodOf('week', worst);
    const field = document.getElementById('date');
    const period = document.getElementById('workloadPeriod');
    const time = (work) => { const started = performance.now(); work(); return performance.now() - started; };
    // The page's clock is coarse; quick work is timed ten times over and divided.
    const timeQuick = (work) => time(() => { for (let k = 0; k < 10; k += 1) work(); }) / 10;
    const layout = () => void document.body.offsetHeight;
    const showDate = (day) => { field.value = day; field.dispatchEvent(new Event('change')); layout(); };
    const drawTab = (kind) => time(() => { period.value = kind; period.dispatchEvent(new Event('change')); layout(); });
    const result = { ledgerYear: [], ledgerWeek: [], strip: [], stripPast: [], stripQuiet: [], tabYear: [], tabMonth: [], tabSwitch: [], board: [], saturday: [] };
    const tab = (name) => document.querySelector(`nav [data-tab="${name}"]`).click();

    showDate(worst);
    for (let i = 0; i < runs; i += 1) {
      result.ledgerYear.push(timeQuick(() => ledger(data, Engine, year.from, year.to)));
      result.ledgerWeek.push(timeQuick(() => ledger(data, Engine, week.from, week.to)));
      result.strip.push(timeQuick(() => daysAhead(data, Engine, worst)));
      result.stripPast.push(timeQuick(() => daysAhead(data, Engine, lastWeek)));
      result.stripQuiet.push(timeQuick(() => daysAhead(data, Engine, '2026-08-03')));
    }
    tab('workload');
    for (let i = 0; i < runs; i += 1) {
      result.tabYear.push(drawTab('year'));
      result.tabMonth.push(drawTab('month'));
    }
    for (let i = 0; i < runs; i += 1) {
      tab('plan');
      layout();
      result.tabSwitch.push(time(() => { tab('workload'); layout(); }));
    }
    tab('plan');
    for (let i = 0; i < runs; i += 1) {
      result.board.push(time(() => showDate(i % 2 ? worst : nextDay)));
      result.saturday.push(time(() => showDate('2025-09-06')));
    }
    return { ...result, bars: document.querySelectorAll('#workloadChart .bar').length };
  }, { runs: RUNS, worst, nextDay, lastWeek });

  const notice = await page.textContent('#notice');
  if (notice) throw new Error(`the page reported: ${notice}`);
  const ms = (values) => `${median(values).toFixed(2)} ms`;
  const ratio = (a, b) => `${(median(a) / median(b)).toFixed(1)}x`;
  const versions = Object.values(doc.publications).reduce((n, list) => n + list.length, 0);
  console.log('school year: %d teachers, %d absences, %d dates with drafts, %d issued versions; worst day %s (%d rows)',
    doc.teachers.length, doc.absences.length, dates.length, versions, worst, doc.drafts[worst].length);
  console.log('medians of %d interleaved runs in Chromium at 1366 × 768; load average %s:', RUNS,
    os.loadavg().map((l) => l.toFixed(1)).join(' '));
  console.log('  ledger, whole school year:             %s (one week %s, %s)  goal < 20 ms',
    ms(timings.ledgerYear), ms(timings.ledgerWeek), ratio(timings.ledgerYear, timings.ledgerWeek));
  console.log('  strip of ten days from the worst day:  %s (days without absences %s)  goal < 10 ms',
    ms(timings.strip), ms(timings.stripQuiet));
  console.log('  strip running past the stored drafts:  %s (drafts built, not stored)', ms(timings.stripPast));
  console.log('  "Obciążenie" drawn, school year, with style + layout: %s (one month %s; %d bars)  goal < 16 ms',
    ms(timings.tabYear), ms(timings.tabMonth), timings.bars);
  console.log('  switching to the tab (complete redraw of every area + layout): %s', ms(timings.tabSwitch));
  console.log('  board redraw with the strip, worst day, with style + layout: %s (Saturday baseline %s, %s)  goal < 16 ms',
    ms(timings.board), ms(timings.saturday), ratio(timings.board, timings.saturday));
} finally {
  await stop();
}
