// How long opening the workspace on a large school year takes in Chromium at 1366 × 768, against
// the floor of fetching and parsing the same document in the same page.
//
//   node bench/opening.bench.mjs [loads]      (needs build/pelivo and /usr/bin/chromium)
//
// Each load navigates a fresh page to the workspace and takes the moment the page sets its ready
// mark (the board and the days ahead are drawn and every handler is bound), counted from the
// navigation's start. In the same page, after it is ready, GET /api/state and JSON.parse of its text are timed:
// the least any opening must spend. Loads and floors alternate; medians are reported.
import os from 'node:os';
import { median, serveDocument } from './workspace_page.mjs';
import { issuedSchoolYear } from './issued_year.mjs';

const LOADS = Math.max(3, Number(process.argv[2]) || 7);

const { doc } = issuedSchoolYear();
doc.revision = 1;
const body = JSON.stringify(doc);

const { server, browser, stop } = await serveDocument(doc);
try {
  // The moment the ready mark appears, recorded by the page itself.
  await browser.context.addInitScript(() => {
    new MutationObserver((_, observer) => {
      if (document.documentElement.dataset.ready !== 'true') return;
      globalThis.readyAt = performance.now();
      observer.disconnect();
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-ready'] });
  });

  const opening = [];
  const floor = [];
  for (let i = 0; i <= LOADS; i += 1) {
    const page = await browser.context.newPage();
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.goto(`${server.base}/`);
    await page.waitForFunction(() => globalThis.readyAt !== undefined, null, { timeout: 60000 });
    // The floor is timed once the start has finished drawing the other tabs.
    await page.waitForFunction(() => document.getElementById('saveState').textContent === 'Dane zapisane na komputerze');
    const notice = await page.textContent('#notice');
    if (notice) throw new Error(`the page reported: ${notice}`);
    const measured = await page.evaluate(async () => {
      const started = performance.now();
      const answer = await fetch('/api/state');
      JSON.parse(await answer.text());
      return { ready: globalThis.readyAt, floor: performance.now() - started };
    });
    await page.close();
    if (i === 0) continue; // the first load warms the server's and the browser's caches
    opening.push(measured.ready);
    floor.push(measured.floor);
  }

  const ms = (v) => `${v.toFixed(0)} ms`;
  console.log('school year: %d teachers, %d absences, %d dates with drafts, %d issued versions; %s MB of JSON',
    doc.teachers.length, doc.absences.length, Object.keys(doc.drafts).length,
    Object.values(doc.publications).reduce((n, list) => n + list.length, 0), (body.length / 1e6).toFixed(1));
  console.log('medians of %d loads in Chromium at 1366 × 768; load average %s:', LOADS,
    os.loadavg().map((l) => l.toFixed(1)).join(' '));
  console.log('  navigation to the ready mark:          %s', ms(median(opening)));
  console.log('  fetch + parse of the document (floor): %s', ms(median(floor)));
  console.log('  ratio %sx (goal: within 2x)', (median(opening) / median(floor)).toFixed(2));
} finally {
  await stop();
}
