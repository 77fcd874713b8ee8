// The WCAG 2.1 A and AA check (axe-core) over every view of the workspace: the four tabs with
// everything they can show (changes against the version in force, problems, the offer to undo,
// past absences unfolded, an absence being changed, the history), the open picker, the import
// preview, and the print preview with the plan of a later version and the slips. Screenshots of
// the new views at 1366 × 768 and 700 px wide are left in build/screenshots.
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startServer, root } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { accessibilityProblems } from '../support/axe.mjs';
import { printedPage } from '../support/printing.mjs';
import { B, C, MONDAY, smallSchool, postDocument } from './board-school.mjs';
import { untilSaved, openWorkspace } from '../support/workspace.mjs';

const SCREENSHOTS = path.join(root, 'build', 'screenshots');

async function noProblems(page, view) {
  assert.deepEqual(await accessibilityProblems(page), [], view);
}

test('no WCAG 2.1 A or AA violations in any view', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const school = smallSchool({ extra: { revision: 1, schoolName: 'Szkoła Podstawowa nr 7' } });
  school.absences.push({ id: 'past', teacher: B, from: '2026-11-02', to: '2026-11-04' });
  await postDocument(server, school);
  const page = await openWorkspace(browser.context, server, MONDAY);
  await page.setViewportSize({ width: 1366, height: 768 });
  mkdirSync(SCREENSHOTS, { recursive: true });

  // Version 1, then a hand override that changes the plan against it.
  await page.click('#publish');
  await untilSaved(page, server, 2);
  await page.click('#closePrint');
  await page.click('[data-pick="0"]');
  await page.click(`#teacherOptions [data-teacher="${C}"]`);
  await untilSaved(page, server, 3);

  await t.test('the board with changes, problems and the offer to undo', async () => {
    assert.equal(await page.isVisible('#changes'), true);
    assert.equal(await page.isVisible('#undo'), true);
    await page.screenshot({ path: path.join(SCREENSHOTS, 'board-changes-1366x768.png') });
    await noProblems(page, 'plan');
  });

  await t.test('the open picker', async () => {
    await page.click('[data-pick="1"]');
    await page.fill('#teacherSearch', 'bak');
    await noProblems(page, 'picker');
    await page.keyboard.press('Escape');
  });

  await t.test('the absences tab with past absences and a change form open', async () => {
    await page.click('nav [data-tab="absences"]');
    await page.click('#showPast');
    await page.click('#absenceRows [data-edit="0"]');
    await page.screenshot({ path: path.join(SCREENSHOTS, 'absences-1366x768.png'), fullPage: true });
    await noProblems(page, 'absences');
  });

  await t.test('the plans tab and the import preview', async () => {
    await page.click('nav [data-tab="imports"]');
    await noProblems(page, 'imports');
    await page.setInputFiles('#roomFile', { name: 'sale.csv', mimeType: 'text/csv', buffer: Buffer.from('Sala;Dzień;Nr lekcji;Klasy\n101;Poniedziałek;1;1a\n') });
    await page.waitForSelector('#preview[open]');
    await noProblems(page, 'import preview');
    await page.click('#cancelImport');
  });

  await t.test('the history and the print preview of version 2 with its changes, and the slips', async () => {
    await page.click('nav [data-tab="plan"]');
    await page.click('#publish');
    await untilSaved(page, server, 4);
    await page.click('#closePrint');
    await page.click('nav [data-tab="history"]');
    await page.screenshot({ path: path.join(SCREENSHOTS, 'history-1366x768.png') });
    await noProblems(page, 'history');
    await page.click(`[data-print="${MONDAY}|2"]`);
    await noProblems(page, 'print preview');
    const plan = await printedPage(browser.context, page);
    await plan.screenshot({ path: path.join(SCREENSHOTS, 'print-changes.png'), fullPage: true });
    await noProblems(plan, 'printed plan');
    await page.click('#printSlips');
    await page.screenshot({ path: path.join(SCREENSHOTS, 'slips-preview-1366x768.png') });
    const slips = await printedPage(browser.context, page);
    await slips.screenshot({ path: path.join(SCREENSHOTS, 'slips.png'), fullPage: true });
    await noProblems(slips, 'printed slips');
    await page.click('#closePrint');
  });

  // Every tab the navigation offers, whatever it holds besides the four above.
  await t.test('every tab of the navigation', async () => {
    const tabs = await page.$$eval('nav [data-tab]', (buttons) => buttons.map((b) => b.dataset.tab));
    for (const tab of tabs) {
      await page.click(`nav [data-tab="${tab}"]`);
      await noProblems(page, tab);
    }
  });

  await t.test('the check finds the hint grey the page used to have', async () => {
    await page.addStyleTag({ content: '.hint { color: #7f8790 !important; }' });
    const problems = await accessibilityProblems(page);
    assert.ok(problems.length > 0 && problems.every((p) => p.startsWith('color-contrast')), problems.join('\n'));
    await page.evaluate(() => document.head.lastElementChild.remove());
  });

  await t.test('narrow: 700 px', async () => {
    await page.setViewportSize({ width: 700, height: 900 });
    for (const tab of ['plan', 'absences', 'history']) {
      await page.click(`nav [data-tab="${tab}"]`);
      await page.screenshot({ path: path.join(SCREENSHOTS, `${tab}-new-700.png`), fullPage: true });
    }
    await noProblems(page, 'narrow history');
  });
  assert.deepEqual(page.errors, []);
});
