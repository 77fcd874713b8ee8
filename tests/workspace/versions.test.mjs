// A re-issued plan against the version before it, in a real page against the real server: the
// board marks the changed rows with the cover in force, a later version prints its changes and
// the teachers released, and slips go to every substitute and every released teacher.
//
// Monday 2027-01-04: Adamczyk (A) and Wróbel (X) are away. Version 1: Zielińska covers the gym at
// 08:45, Nowak the corridor at 09:40 and Lis the yard at 10:35. Then Wróbel's absence is withdrawn
// (the corridor and the yard need no cover any more) and Wójcik takes the gym: version 2.
import test from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { printedPdf } from '../support/printing.mjs';
import { dutyRecord, postDocument } from './board-school.mjs';
import { until, untilSaved, openWorkspace, storedDocument } from '../support/workspace.mjs';

const MONDAY = '2027-01-04';
const A = 'Adamczyk Anna';
const X = 'Wróbel Xenia';
const Z = 'Zielińska Ewa';
const W = 'Wójcik Piotr';
const N = 'Nowak Jan';
const L = 'Lis Adam';
const GYM = 'Sala gimnastyczna';

function school() {
  const teachers = [A, L, N, W, X, Z];
  const lessons = teachers.flatMap((teacher, i) => [
    { teacher, day: 0, lesson: 1, start: '08:00', end: '08:45', room: String(101 + i), classes: ['1a'] },
    { teacher, day: 0, lesson: 5, start: '11:40', end: '12:25', room: String(101 + i), classes: ['1a'] },
  ]);
  return {
    schema: 1, revision: 1, assignmentRules: 3, teachers, lessons,
    duties: [
      dutyRecord(0, '08:45', '08:55', 'G', A, GYM),
      dutyRecord(0, '09:40', '09:50', 'K', X, 'Korytarz, parter'),
      dutyRecord(0, '10:35', '10:45', 'B', X, 'Boisko'),
    ],
    zones: {}, roomPlan: { records: [] },
    absences: [
      { id: '6f1c2a54-5d7e-4d47-9d0b-1f3e7c9a0b11', teacher: A, from: MONDAY, to: MONDAY },
      { id: '0a4b8e2c-9c55-4e0e-8f7a-2b6d4e8c1f22', teacher: X, from: MONDAY, to: MONDAY },
    ],
    drafts: {}, publications: {}, sources: { lessons: '', rooms: '', duties: '' },
  };
}

const frame = (page, read) => page.$eval('#printFrame', (f, source) => (0, eval)(source)(f.contentDocument), read.toString());

async function pick(page, row, teacher, server, revision) {
  await page.click(`[data-pick="${row}"]`);
  await page.click(`#teacherOptions [data-teacher="${teacher}"]`);
  await untilSaved(page, server, revision);
}

test('changes against the version in force, and slips', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, school());
  const page = await openWorkspace(browser.context, server, MONDAY);

  await pick(page, 0, Z, server, 2);
  await pick(page, 1, N, server, 3);
  await pick(page, 2, L, server, 4);
  await page.click('#publish');
  await untilSaved(page, server, 5);

  await t.test('version 1: slips without changes', async () => {
    await page.click('#printSlips');
    const slips = await frame(page, (doc) => [...doc.querySelectorAll('.slip')].map((slip) => ({
      name: slip.querySelector('h2').textContent,
      kind: slip.querySelector('.kind').textContent,
      rows: [...slip.querySelectorAll('tbody tr')].map((r) => [...r.cells].map((c) => c.textContent)),
      released: slip.querySelector('.released') !== null,
    })));
    assert.deepEqual(slips, [
      { name: L, kind: 'Zastępstwo na dyżurze', rows: [['10:35–10:45', 'Boisko', `za ${X}`]], released: false },
      { name: N, kind: 'Zastępstwo na dyżurze', rows: [['09:40–09:50', 'Korytarz, parter', `za ${X}`]], released: false },
      { name: Z, kind: 'Zastępstwo na dyżurze', rows: [['08:45–08:55', GYM, `za ${A}`]], released: false },
    ]);
    assert.equal(await frame(page, (doc) => doc.querySelector('.meta').textContent), 'Poniedziałek, 4.01.2027 · wersja 1');
    assert.equal(await page.getAttribute('#printSlips', 'aria-pressed'), 'true');
    await page.click('#printPlan');
    assert.equal(await frame(page, (doc) => doc.querySelector('.status').textContent), 'Wersja 1');
    assert.equal(await frame(page, (doc) => doc.querySelector('section.changes')), null, 'no changes section in version 1');
    await page.click('#closePrint');
  });

  await t.test('the board marks the changed rows with the cover in force', async () => {
    await page.click('nav [data-tab="absences"]');
    await page.click('#absenceRows [data-remove="1"]');
    await untilSaved(page, server, 6);
    await page.click('nav [data-tab="plan"]');
    await pick(page, 0, W, server, 7);
    const rows = await page.$$eval('#rows tr', (all) => all.map((tr) => [
      tr.dataset.change ?? null, tr.cells[3].dataset.note ?? null, getComputedStyle(tr.cells[3], '::after').content,
    ]));
    assert.deepEqual(rows, [['replaced', `Zmiana zastępcy · w wersji 1: ${Z}`, `"Zmiana zastępcy · w wersji 1: ${Z}"`]]);
    assert.equal(await page.isVisible('#changes'), true);
    assert.deepEqual(await page.$$eval('#changes > *', (all) => all.map((e) => e.textContent)), [
      'Zmiany względem wersji 1: 3 dyżury',
      '(zaznaczone w tabeli)',
      `Zastępstwo odwołane: 09:40–09:50 Korytarz, parter, za ${X} (w wersji 1: ${N})`,
      `Zastępstwo odwołane: 10:35–10:45 Boisko, za ${X} (w wersji 1: ${L})`,
      `Zwolnieni z zastępstw: ${L} (10:35–10:45 Boisko); ${N} (09:40–09:50 Korytarz, parter); ${Z} (08:45–08:55 ${GYM})`,
    ]);
  });

  await t.test('version 2 prints its changes and the teachers released', async () => {
    await page.click('#publish');
    await untilSaved(page, server, 8);
    await until(() => page.$eval('#printDialog', (d) => d.open), 'the print preview');
    const section = await frame(page, (doc) => ({
      heading: doc.querySelector('section.changes h3').textContent,
      items: [...doc.querySelectorAll('section.changes li')].map((li) => li.textContent),
      released: doc.querySelector('section.changes p').textContent,
    }));
    assert.deepEqual(section, {
      heading: 'Zmiany względem wersji 1',
      items: [
        `08:45–08:55 ${GYM}, za ${A}: Zmiana zastępcy — było: ${Z}, jest: ${W}`,
        `09:40–09:50 Korytarz, parter, za ${X}: Zastępstwo odwołane — było: ${N}, jest: zastępstwo odwołane`,
        `10:35–10:45 Boisko, za ${X}: Zastępstwo odwołane — było: ${L}, jest: zastępstwo odwołane`,
      ],
      released: `Zwolnieni z zastępstw: ${L} (10:35–10:45 Boisko); ${N} (09:40–09:50 Korytarz, parter); ${Z} (08:45–08:55 ${GYM})`,
    });
    assert.equal(await page.isVisible('#changes'), false, 'the board agrees with the version in force again');
  });

  await t.test('version 2: what is new for the substitute, and slips for the released', async () => {
    await page.click('#printSlips');
    const slips = await frame(page, (doc) => [...doc.querySelectorAll('.slip')].map((slip) => [
      slip.querySelector('h2').textContent,
      slip.querySelector('.kind').textContent,
      [...slip.querySelectorAll('tbody tr')].map((r) => `${r.className}: ${r.cells[0].textContent}`),
      [...slip.querySelectorAll('.released li')].map((li) => li.textContent),
    ]));
    assert.deepEqual(slips, [
      [L, 'Zwolnienie z zastępstwa', [], [`10:35–10:45 Boisko, za ${X}`]],
      [N, 'Zwolnienie z zastępstwa', [], [`09:40–09:50 Korytarz, parter, za ${X}`]],
      [W, 'Zastępstwo na dyżurze', ['new: 08:45–08:55NOWE'], []],
      [Z, 'Zwolnienie z zastępstwa', [], [`08:45–08:55 ${GYM}, za ${A}`]],
    ]);
    await page.click('#closePrint');
  });

  await t.test('slips from the history, several to an A4 page, none cut', async () => {
    await page.click('nav [data-tab="history"]');
    await page.click(`[data-slips="${MONDAY}|2"]`);
    const reader = await printedPdf(browser.context, page);
    assert.equal(reader.numPages, 1, 'four slips on one page');
    const page1 = await reader.getPage(1);
    assert.deepEqual(page1.view.slice(2).map(Math.round), [595, 842], 'A4 in points');
    await reader.destroy();
    await page.click('#closePrint');
  });

  assert.equal(storedDocument(server).publications[MONDAY].length, 2);
  assert.deepEqual(page.errors, []);
});
