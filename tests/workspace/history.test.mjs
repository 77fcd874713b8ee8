// Issuing and printing in a real page against the real server: refusals, version numbers, the
// print document and its statuses, the history list, the print decision after a slow save, and
// a long plan laid out on A4 pages.
import test from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { printedPdf } from '../support/printing.mjs';
import {
  A, B, C, D, X, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, SATURDAY, P_LABEL, smallSchool, postDocument, dutyRecord, boardRows,
} from './board-school.mjs';
import { storedDocument, until, openWorkspace, showDate, clearNotice, expectNotice } from '../support/workspace.mjs';

const isOpen = (page) => page.$eval('#printDialog', (d) => d.open);

// What the print frame holds, read from its document.
const printed = (page) => page.$eval('#printFrame', (frame) => {
  const doc = frame.contentDocument;
  return {
    title: doc.title,
    lang: doc.documentElement.lang,
    h1: doc.querySelector('h1').textContent,
    school: doc.querySelector('h1 + p').textContent,
    h2: doc.querySelector('h2').textContent,
    status: doc.querySelector('.status').textContent,
    head: [...doc.querySelectorAll('thead th')].map((c) => c.textContent),
    rows: [...doc.querySelectorAll('tbody tr')].map((r) => [...r.cells].map((c) => c.textContent)),
    footer: doc.querySelector('footer').innerText.split('\n'),
  };
});

const historyEntries = (page) => page.$$eval('#historyRows .history-item', (all) => all.map((item) => [
  item.querySelector('strong').textContent,
  item.querySelector('small').textContent.replace(/ · wydano .*/, ''),
  item.querySelector('button').dataset.print,
  item.querySelector('button').textContent,
]));

const localMoment = (page, iso) => page.evaluate((text) => new Date(text).toLocaleString('pl-PL'), iso);

async function issue(page) {
  await clearNotice(page);
  await page.click('#publish');
}

async function closePreview(page) {
  await page.click('#closePrint');
  assert.equal(await isOpen(page), false);
}

test('issuing, printing and the history', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, smallSchool({ extra: { revision: 1 } }));
  const page = await openWorkspace(browser.context, server, MONDAY);
  const versions = (day) => storedDocument(server).publications[day] ?? [];

  await t.test('a day with a row without a substitute is refused', async () => {
    await showDate(page, TUESDAY);
    await issue(page);
    await expectNotice(page, '09:40 P: brak zastępcy', false);
    assert.equal(await isOpen(page), false);
    assert.equal(storedDocument(server).revision, 1, 'nothing saved');
    assert.equal(await page.textContent('#version'), 'Plan roboczy');
  });

  await t.test('every refusal gets its own line in the notice', async () => {
    await showDate(page, THURSDAY);
    for (const row of ['0', '1']) {
      await page.click(`[data-pick="${row}"]`);
      await page.click('#teacherOptions .clear-choice');
      await until(async () => (await boardRows(page))[Number(row)].className === 'missing', `row ${row} cleared`);
    }
    const oneLine = await page.$eval('#notice', (n) => n.getBoundingClientRect().height);
    await issue(page);
    await expectNotice(page, '09:40 P: brak zastępcy\n09:45 S: brak zastępcy', false);
    assert.deepEqual(await page.$eval('#notice', (n) => n.innerText.split('\n')), ['09:40 P: brak zastępcy', '09:45 S: brak zastępcy']);
    assert.ok(await page.$eval('#notice', (n) => n.getBoundingClientRect().height) > oneLine + 10, 'two lines tall');
    assert.equal(versions(THURSDAY).length, 0);
    assert.equal(await isOpen(page), false);
  });

  await t.test('the first issue is version 1 and opens its printout', async () => {
    await showDate(page, MONDAY);
    await issue(page);
    await expectNotice(page, 'Wydano wersję 1 planu.', true);
    await until(() => isOpen(page), 'the print preview');
    const [first] = versions(MONDAY);
    assert.equal(first.version, 1);
    assert.deepEqual(await printed(page), {
      title: 'Zastępstwa 2027-01-04 v1',
      lang: 'pl',
      h1: 'Zastępstwa na dyżurach nauczycieli',
      school: '',
      h2: 'Poniedziałek, 4.01.2027',
      status: 'Wersja 1',
      head: ['Godzina', 'Miejsce dyżuru', 'Za nieobecnego nauczyciela', 'Nauczyciel zastępujący'],
      rows: [['09:40–09:50', P_LABEL, A, B], ['10:35–10:45', 'Q', X, C]],
      footer: [
        `Data planu: 4.01.2027 · Wersja 1 · Wydano: ${await localMoment(page, first.created)}`,
        'Wydruk dotyczy zastępstw na dyżurach. Pozostałe dyżury odbywają się zgodnie ze stałym grafikiem.',
      ],
    });
    await closePreview(page);
    assert.equal(await page.textContent('#version'), 'Wydano v1');
    assert.equal(await page.textContent('#planStatus'), 'Zgodny z ostatnio wydaną wersją.');
  });

  await t.test('issuing again without changes keeps version 1 but saves', async () => {
    const before = storedDocument(server).revision;
    await issue(page);
    await expectNotice(page, 'Wydano wersję 1 planu.', true);
    await until(() => isOpen(page), 'the print preview');
    assert.equal(storedDocument(server).revision, before + 1);
    assert.equal(versions(MONDAY).length, 1);
    assert.equal((await printed(page)).status, 'Wersja 1');
    await closePreview(page);
  });

  await t.test('a changed draft is issued as version 2 and says it replaces the earlier ones', async () => {
    await page.click('[data-pick="1"]');
    await page.click(`#teacherOptions [data-teacher="${D}"]`);
    await until(async () => (await page.textContent('#planStatus')) === 'Robocze zmiany — wydaj nową wersję, aby zastąpić poprzednią.', 'the changed status');
    assert.equal(await page.textContent('#version'), 'Wydano v1');
    await issue(page);
    await expectNotice(page, 'Wydano wersję 2 planu.', true);
    await until(() => isOpen(page), 'the print preview');
    const sheet = await printed(page);
    assert.equal(sheet.status, 'PLAN ZMIENIONY — wersja 2. Wszystkie poprzednie wersje na 4.01.2027 nie obowiązują.');
    assert.deepEqual(sheet.rows[1], ['10:35–10:45', 'Q', X, `${D}Przydział ręczny mimo niedostępności`]);
    await closePreview(page);
    assert.equal(await page.textContent('#version'), 'Wydano v2');
  });

  await t.test('a day without substitutions is issued with a revoking row', async () => {
    await showDate(page, WEDNESDAY);
    await issue(page);
    await expectNotice(page, 'Wydano wersję 1 planu.', true);
    await until(() => isOpen(page), 'the print preview');
    const sheet = await printed(page);
    assert.equal(sheet.h2, 'Środa, 6.01.2027');
    assert.deepEqual(sheet.rows, [['Brak zastępstw na ten dzień. Poprzednie przydziały zastępstw, jeśli były wydane, zostają odwołane.']]);
    assert.equal(await page.$eval('#printFrame', (f) => f.contentDocument.querySelector('tbody td').colSpan), 4);
    await closePreview(page);
  });

  await t.test('a Saturday is issued as a day off', async () => {
    await showDate(page, SATURDAY);
    await issue(page);
    await until(() => isOpen(page), 'the print preview');
    assert.equal((await printed(page)).h2, 'Dzień wolny, 9.01.2027');
    await closePreview(page);
  });

  await t.test('the history lists later dates first, newest versions first', async () => {
    await page.click('nav [data-tab="history"]');
    assert.deepEqual(await historyEntries(page), [
      ['9.01.2027 · wersja 1', 'OBOWIĄZUJĄCY', `${SATURDAY}|1`, 'Podgląd / drukuj'],
      ['6.01.2027 · wersja 1', 'OBOWIĄZUJĄCY', `${WEDNESDAY}|1`, 'Podgląd / drukuj'],
      ['4.01.2027 · wersja 2', 'OBOWIĄZUJĄCY', `${MONDAY}|2`, 'Podgląd / drukuj'],
      ['4.01.2027 · wersja 1', 'NIE OBOWIĄZUJE — zastąpiony wersją 2', `${MONDAY}|1`, 'Podgląd / drukuj'],
    ]);
    const created = versions(MONDAY)[1].created;
    assert.equal(await page.textContent('#historyRows .history-item:nth-child(3) small'),
      `OBOWIĄZUJĄCY · wydano ${await localMoment(page, created)}`);
  });

  await t.test('an old version prints as no longer in force, with the school name', async () => {
    await page.fill('#schoolName', 'Zespół Szkół nr 2');
    await page.click('#schoolForm button');
    await until(() => storedDocument(server).schoolName === 'Zespół Szkół nr 2', 'the school name');
    await page.click(`[data-print="${MONDAY}|1"]`);
    await until(() => isOpen(page), 'the print preview');
    const sheet = await printed(page);
    assert.equal(sheet.status, 'NIE OBOWIĄZUJE — zastąpiony wersją 2');
    assert.equal(sheet.school, 'Zespół Szkół nr 2');
    assert.deepEqual(sheet.rows, [['09:40–09:50', P_LABEL, A, B], ['10:35–10:45', 'Q', X, C]], 'the stored version, not the draft');

    // The print button hands the frame alone to the browser's print dialog.
    await page.$eval('#printFrame', (frame) => {
      frame.contentWindow.print = () => { window.printedFrames = (window.printedFrames ?? 0) + 1; };
    });
    await page.click('#printNow');
    assert.equal(await page.evaluate(() => window.printedFrames), 1);
    await closePreview(page);
  });

  await t.test('a third version makes the first name version 3', async () => {
    await page.click('nav [data-tab="plan"]');
    await showDate(page, MONDAY);
    await page.click('[data-pick="1"]');
    await page.click(`#teacherOptions [data-teacher="${B}"]`);
    await until(async () => (await page.textContent('#planStatus')).startsWith('Robocze'), 'the changed status');
    await issue(page);
    await expectNotice(page, 'Wydano wersję 3 planu.', true);
    await until(() => isOpen(page), 'the print preview');
    await closePreview(page);
    await page.click('nav [data-tab="history"]');
    await page.click(`[data-print="${MONDAY}|1"]`);
    assert.equal((await printed(page)).status, 'NIE OBOWIĄZUJE — zastąpiony wersją 3');
    await closePreview(page);
    assert.deepEqual((await historyEntries(page)).slice(2).map((e) => e[1]), [
      'OBOWIĄZUJĄCY', 'NIE OBOWIĄZUJE — zastąpiony wersją 3', 'NIE OBOWIĄZUJE — zastąpiony wersją 3',
    ]);
  });

  await t.test('nothing is printed when the user moved to another date during the save', async () => {
    await page.click('nav [data-tab="plan"]');
    await showDate(page, MONDAY);
    await page.click('#auto');
    await until(async () => (await page.textContent('#planStatus')).startsWith('Robocze'), 'the changed status');
    await page.route('**/api/state', async (route) => {
      if (route.request().method() === 'POST') await page.evaluate(() => { document.getElementById('date').value = '2027-01-05'; });
      await route.continue();
    });
    await issue(page);
    await expectNotice(page, 'Wydano wersję 4 planu.', true);
    await until(() => versions(MONDAY).length === 4, 'the save');
    await until(async () => (await page.textContent('#dayTitle')).startsWith('Wtorek'), 'the redraw');
    assert.equal(await isOpen(page), false);
    await page.unroute('**/api/state');
  });

  assert.deepEqual(page.errors, []);
});

test('a long plan prints on A4 pages with the header on each and no row cut', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const rows = [];
  for (let i = 0; i < 45; i += 1) {
    const start = `${String(8 + Math.floor(i / 6)).padStart(2, '0')}:${String((i % 6) * 10).padStart(2, '0')}`;
    const duty = dutyRecord(0, start, start, `Strefa ${i + 1}`, A, `Korytarz numer ${i + 1} przy salach ${100 + i} i ${200 + i}, parter budynku B (wpis ${i + 1})`);
    rows.push({ ...duty, key: `${MONDAY}|${duty.id}`, date: MONDAY, original: A, teacher: `Zastępca ${i + 1}`, manual: false, override: i % 7 === 0, reason: '' });
  }
  await postDocument(server, smallSchool({
    extra: { revision: 1, publications: { [MONDAY]: [{ version: 1, created: '2027-01-03T16:00:00.000Z', fingerprint: 'x', rows, manualWarnings: [] }] } },
  }));
  const page = await openWorkspace(browser.context, server);
  await page.click('nav [data-tab="history"]');
  await page.click(`[data-print="${MONDAY}|1"]`);
  const reader = await printedPdf(browser.context, page);
  assert.ok(reader.numPages >= 3, `${reader.numPages} pages`);
  const seen = [];
  for (let n = 1; n <= reader.numPages; n += 1) {
    const page = await reader.getPage(n);
    const [width, height] = page.view.slice(2);
    assert.deepEqual([Math.round(width), Math.round(height)], [595, 842], 'A4 in points');
    const text = (await page.getTextContent()).items.map((item) => item.str).join(' ');
    assert.match(text, /Godzina/, `header on page ${n}`);
    for (const match of text.matchAll(/Zastępca (\d+)/g)) seen.push(Number(match[1]));
    // A row cut in two would start its long place name on one page and end it on the next.
    const starts = [...text.matchAll(/Korytarz numer (\d+) /g)].map((m) => m[1]);
    const ends = [...text.matchAll(/\(wpis (\d+)\)/g)].map((m) => m[1]);
    assert.deepEqual(starts, ends, `rows whole on page ${n}`);
  }
  assert.deepEqual(seen, rows.map((_, i) => i + 1), 'every row once, in order');
  await reader.destroy();
  assert.deepEqual(page.errors, []);
});
