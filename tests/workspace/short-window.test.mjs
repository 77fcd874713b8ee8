// The board in short windows: at 1366 × 768 the heading is one line, at least eight plan rows show
// and the problems of the day are in sight without scrolling; screenshots of the board in the
// short, the medium and the narrow layout.
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startServer, root } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { dutyRecord, postDocument } from './board-school.mjs';
import { openWorkspace } from '../support/workspace.mjs';

export const BUSY_DAY = '2027-01-04';
const ABSENT = 'Adamczyk Anna';

// A Monday with twelve duties of one absent teacher: eleven find a substitute, the last (at 14:00,
// when nobody is at school) does not, so the day has a problem to show.
export function busyDay() {
  const teachers = [ABSENT, ...Array.from({ length: 11 }, (_, i) => `Nauczyciel ${String(i + 1).padStart(2, '0')}`)];
  const lessons = teachers.flatMap((teacher, i) => [
    { teacher, day: 0, lesson: 1, start: '08:00', end: '08:45', room: String(100 + i), classes: ['1a'] },
    { teacher, day: 0, lesson: 7, start: '13:00', end: '13:45', room: String(100 + i), classes: ['1a'] },
  ]);
  const clock = (minutes) => `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;
  const duties = Array.from({ length: 12 }, (_, i) => {
    const start = i === 11 ? 14 * 60 : 8 * 60 + 45 + i * 20;
    return dutyRecord(0, clock(start), clock(start + 10), `Z${i + 1}`, ABSENT, `Korytarz ${i + 1}, przy salach ${101 + i}–${111 + i}`);
  });
  return {
    schema: 1, revision: 1, assignmentRules: 3, teachers, lessons, duties, zones: {}, roomPlan: { records: [] },
    absences: [{ id: 'a1', teacher: ABSENT, from: BUSY_DAY, to: BUSY_DAY }],
    drafts: {}, publications: {}, sources: { lessons: 'lekcje.csv', rooms: '', duties: 'dyzury.csv' },
  };
}

const inView = (page) => page.evaluate(() => {
  const height = window.innerHeight;
  const bottom = (element) => element.getBoundingClientRect().bottom;
  return {
    rows: [...document.querySelectorAll('#rows tr')].filter((row) => bottom(row) <= height).length,
    problems: [...document.querySelectorAll('#errors > div')].map((box) => bottom(box) <= height),
    heading: document.getElementById('heading').getBoundingClientRect().height,
    eyebrowTop: document.querySelector('.top .eyebrow').getBoundingClientRect().top,
    headingTop: document.getElementById('heading').getBoundingClientRect().top,
  };
});

test('short windows', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, busyDay());
  const page = await openWorkspace(browser.context, server, BUSY_DAY);
  const folder = path.join(root, 'build', 'screenshots');
  mkdirSync(folder, { recursive: true });

  await t.test('a school laptop: 1366 × 768', async () => {
    await page.setViewportSize({ width: 1366, height: 768 });
    await page.click('#auto');
    await page.waitForSelector('.notice-line:not([hidden]) #notice.success');
    const seen = await inView(page);
    assert.ok(seen.rows >= 8, `${seen.rows} plan rows in sight`);
    assert.deepEqual(seen.problems, [true], 'the problem box is in sight');
    assert.ok(seen.heading < 40, `a heading of one line (${seen.heading} px)`);
    assert.ok(Math.abs(seen.eyebrowTop - seen.headingTop) < 20, 'the eyebrow stands beside the heading');
    await page.screenshot({ path: path.join(folder, 'board-1366x768.png') });
  });

  for (const [width, height] of [[1100, 700], [700, 760], [1366, 900]]) {
    await t.test(`${width} × ${height}`, async () => {
      await page.setViewportSize({ width, height });
      await page.screenshot({ path: path.join(folder, `board-${width}x${height}.png`) });
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true, 'no sideways scrolling of the page');
    });
  }
  assert.deepEqual(page.errors, []);
});
