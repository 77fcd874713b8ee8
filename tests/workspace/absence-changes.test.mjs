// Saved absences in a real page against the real server: current and coming ones first, past ones
// folded away, the filter by teacher (case and Polish letters ignored), and changing an absence
// in place: shorter, longer, other hours, one day withdrawn. The pages live on 2026-12-15.
import test from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { postDocument } from './board-school.mjs';
import { storedDocument, untilSaved, openWorkspace, showDate, clearNotice, expectNotice } from '../support/workspace.mjs';

const N = 'Nowak Anna';
const K = 'Kowalski Jan';
const W = 'Wójcik Ewa';
const absence = (id, teacher, from, to, hours) => ({ id, teacher, from, to, ...(hours ? { start: hours[0], end: hours[1] } : {}) });

function school() {
  return {
    schema: 1, revision: 1, assignmentRules: 3, teachers: [K, N, W], lessons: [], duties: [], zones: {},
    roomPlan: { records: [] },
    absences: [
      absence('a1', N, '2026-11-02', '2026-11-06'),
      absence('a2', W, '2026-12-14', '2026-12-18'),
      absence('a3', K, '2026-12-01', '2026-12-01'),
      absence('a4', N, '2027-01-04', '2027-01-08'),
      absence('a5', K, '2027-01-05', '2027-01-05', ['08:00', '09:00']),
    ],
    drafts: {}, publications: {}, sources: { lessons: '', rooms: '', duties: '' },
  };
}

// The rows a user sees: teacher, from, to, hours.
const visibleRows = (page) => page.$$eval('#absenceRows tr:not([hidden]):not(.absence-edit)',
  (rows) => rows.map((row) => [...row.cells].slice(0, 4).map((c) => c.textContent).join(' | ')));

const stored = (server) => storedDocument(server).absences.map((a) => [a.id.length > 2 ? 'new' : a.id, a.teacher, a.from, a.to, a.start ?? '']);

async function openChange(page, teacher, from) {
  const row = page.locator('#absenceRows tr', { hasText: from }).filter({ hasText: teacher });
  await row.locator('[data-edit]').click();
  return page.locator('#absenceRows .absence-edit form');
}

test('saved absences: order, folding, filter and changes in place', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, school());
  const page = await openWorkspace(browser.context, server);
  await page.click('nav [data-tab="absences"]');
  let revision = 1;

  await t.test('current and coming first, past ones folded away, the latest first', async () => {
    assert.deepEqual(await visibleRows(page), [
      `${W} | 14.12.2026 | 18.12.2026 | Cały dzień`,
      `${N} | 4.01.2027 | 8.01.2027 | Cały dzień`,
      `${K} | 5.01.2027 | 5.01.2027 | 08:00–09:00`,
    ]);
    assert.equal(await page.textContent('#showPast'), 'Pokaż minione nieobecności (2)');
    assert.equal(await page.textContent('#absenceCount'), '3 bieżące lub przyszłe · 2 minione');
    await page.click('#showPast');
    assert.deepEqual((await visibleRows(page)).slice(3), [
      `${K} | 1.12.2026 | 1.12.2026 | Cały dzień`,
      `${N} | 2.11.2026 | 6.11.2026 | Cały dzień`,
    ]);
    assert.equal(await page.getAttribute('#showPast', 'aria-expanded'), 'true');
  });

  await t.test('the filter ignores case and Polish letters', async () => {
    const cases = [
      ['woj', [`${W} | 14.12.2026 | 18.12.2026 | Cały dzień`]],
      ['WÓJ', [`${W} | 14.12.2026 | 18.12.2026 | Cały dzień`]],
      ['nowak', [`${N} | 4.01.2027 | 8.01.2027 | Cały dzień`, `${N} | 2.11.2026 | 6.11.2026 | Cały dzień`]],
      ['', null],
    ];
    for (const [query, rows] of cases) {
      await page.fill('#absenceFilter', query);
      if (rows) assert.deepEqual(await visibleRows(page), rows, query);
      else assert.equal((await visibleRows(page)).length, 5);
    }
    await page.fill('#absenceFilter', 'zolw');
    assert.equal(await page.textContent('#absenceFilterNone'), 'Brak nieobecności nauczyciela „zolw”.');
    await page.fill('#absenceFilter', '');
    assert.equal(await page.isHidden('#absenceFilterNone'), true);
  });

  await t.test('shorter, longer and refused ranges', async () => {
    let form = await openChange(page, N, '4.01.2027');
    await form.locator('[name="to"]').fill('2027-01-06');
    await clearNotice(page);
    await form.locator('[name="save"]').click();
    await expectNotice(page, 'Zmieniono nieobecność i przeliczono robocze zastępstwa. Jeśli wydano plan, wydaj jego aktualizację.', true);
    await untilSaved(page, server, ++revision);
    assert.deepEqual(stored(server)[3], ['a4', N, '2027-01-04', '2027-01-06', '']);
    assert.equal(await page.isVisible('#absenceRows .absence-edit'), false, 'the form closes');

    form = await openChange(page, N, '4.01.2027');
    await form.locator('[name="from"]').fill('2026-11-06');
    await clearNotice(page);
    await form.locator('[name="save"]').click();
    await expectNotice(page, 'Nieobecność tego nauczyciela już obejmuje część tego zakresu.', false);
    await form.locator('[name="from"]').fill('2026-11-07');
    await clearNotice(page);
    await form.locator('[name="save"]').click();
    await untilSaved(page, server, ++revision);
    assert.deepEqual(stored(server)[3], ['a4', N, '2026-11-07', '2027-01-06', '']);

    await page.click('nav [data-tab="plan"]');
    await showDate(page, '2027-01-07');
    assert.equal(await page.textContent('#stats strong'), '0', 'the day after the new end has nobody away');
    await page.click('nav [data-tab="absences"]');
  });

  await t.test('other hours for an hourly absence', async () => {
    const form = await openChange(page, K, '5.01.2027');
    await form.locator('[name="start"]').fill('10:00');
    await clearNotice(page);
    await form.locator('[name="save"]').click();
    await expectNotice(page, 'Koniec nieobecności musi być późniejszy od początku w tym samym dniu.', false);
    await form.locator('[name="start"]').fill('08:30');
    await form.locator('[name="end"]').fill('10:00');
    await form.locator('[name="save"]').click();
    await untilSaved(page, server, ++revision);
    assert.deepEqual(stored(server)[4], ['a5', K, '2027-01-05', '2027-01-05', '08:30']);
    assert.equal(storedDocument(server).absences[4].end, '10:00');
  });

  await t.test('one day withdrawn: inside splits, an end shortens, the only day removes', async () => {
    let form = await openChange(page, W, '14.12.2026');
    await form.locator('[name="day"]').fill('2026-12-16');
    await clearNotice(page);
    await form.locator('[name="withdrawDay"]').click();
    await expectNotice(page, 'Cofnięto nieobecność w dniu 16.12.2026. Jeśli wydano plan, wydaj jego aktualizację.', true);
    await untilSaved(page, server, ++revision);
    assert.deepEqual(stored(server).slice(1, 3), [['a2', W, '2026-12-14', '2026-12-15', ''], ['new', W, '2026-12-17', '2026-12-18', '']]);

    form = await openChange(page, W, '17.12.2026');
    await form.locator('[name="day"]').fill('2026-12-18');
    await form.locator('[name="withdrawDay"]').click();
    await untilSaved(page, server, ++revision);
    assert.deepEqual(stored(server)[2].slice(1), [W, '2026-12-17', '2026-12-17', '']);

    form = await openChange(page, W, '17.12.2026');
    await form.locator('[name="day"]').fill('2026-12-17');
    await form.locator('[name="withdrawDay"]').click();
    await untilSaved(page, server, ++revision);
    assert.equal(stored(server).filter(([, teacher]) => teacher === W).length, 1);

    form = await openChange(page, W, '14.12.2026');
    await form.locator('[name="day"]').fill('2026-12-20');
    await clearNotice(page);
    await form.locator('[name="withdrawDay"]').click();
    await expectNotice(page, 'Wybierz dzień z zakresu tej nieobecności.', false);
    await page.click('#absenceRows [data-cancel]');
    assert.equal(await page.isVisible('#absenceRows .absence-edit'), false);
  });
  assert.deepEqual(page.errors, []);
});
