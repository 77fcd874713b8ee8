// Beyond one day, in a real page: the picker's line of extra duties, the "Obciążenie" tab, the
// strip of the days ahead on the board, and the two CSV files with what a spreadsheet reads.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { A, B, C, D, X, MONDAY, P_LABEL, smallSchool, postDocument } from './board-school.mjs';
import { storedDocument, untilSaved, openWorkspace, clearNotice, expectNotice } from '../support/workspace.mjs';
import { accessibilityProblems } from '../support/axe.mjs';

const row = (day, zone, original, teacher, start = '09:40', end = '09:50') => ({
  key: `${day}|${zone}|${start}`, date: day, zone, zoneLabel: zone, start, end, original, teacher, manual: false, override: false,
});
const issued = (version, day, rows) => ({ version, created: `${day}T07:0${version}:00.000Z`, fingerprint: `f${version}`, rows });

// Before the week of Monday 2027-01-04: on Wed 30 December Dudek covered three duties, on Thu 31st
// one more; on Fri 1 January version 1 gave Bąk cover, version 2 (in force) Cieślak.
function coveredSchool() {
  return smallSchool({
    extra: {
      revision: 1,
      publications: {
        '2026-12-30': [issued(1, '2026-12-30', [row('2026-12-30', 'P', A, D), row('2026-12-30', 'Q', X, D, '10:35', '10:45'),
          row('2026-12-30', 'R', C, D, '12:25', '12:35')])],
        '2026-12-31': [issued(1, '2026-12-31', [row('2026-12-31', 'P', A, D)])],
        '2027-01-01': [issued(1, '2027-01-01', [row('2027-01-01', 'P', A, B)]), issued(2, '2027-01-01', [row('2027-01-01', 'P', A, C)])],
      },
    },
  });
}

const texts = (page, selector) => page.$$eval(selector, (all) => all.map((e) => e.textContent));
const loads = (page) => page.$$eval('#teacherOptions button[data-teacher]:not(.clear-choice)',
  (all) => all.map((b) => [b.dataset.teacher, b.querySelector('.teacher-load').textContent]));

async function setPeriod(page, kind, from, to) {
  if (kind !== 'range') return page.selectOption('#workloadPeriod', kind);
  await page.fill('#workloadFrom', from);
  await page.fill('#workloadTo', to);
  await page.dispatchEvent('#workloadTo', 'change');
}

test('extra duty: the picker line, the tab for every period, and the strip of the days ahead', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, coveredSchool());
  const page = await openWorkspace(browser.context, server, MONDAY);
  const today = await page.evaluate(() => {
    const n = new Date();
    return `${n.getFullYear()}-${String(n.getMonth() + 1).padStart(2, '0')}-${String(n.getDate()).padStart(2, '0')}`;
  });

  await t.test('the picker shows each candidate\'s extra duties this week and month; the ranking stays', async () => {
    await page.click('[data-pick="1"]');
    const before = await loads(page);
    assert.deepEqual(Object.fromEntries(before), {
      [B]: 'ten tydzień: 0 · ten miesiąc: 0', [C]: 'ten tydzień: 0 · ten miesiąc: 1',
      [D]: 'ten tydzień: 0 · ten miesiąc: 0', [A]: 'ten tydzień: 0 · ten miesiąc: 0',
    });
    await page.keyboard.press('Escape');
    await page.click('#publish');
    await untilSaved(page, server, 2);
    await page.click('#closePrint');
    await page.click('[data-pick="1"]');
    const after = await loads(page);
    assert.deepEqual(after.map(([name]) => name), before.map(([name]) => name), 'same order');
    assert.equal(Object.fromEntries(after)[C], 'ten tydzień: 1 · ten miesiąc: 2');
    assert.equal(Object.fromEntries(after)[B], 'ten tydzień: 1 · ten miesiąc: 1');
    await page.keyboard.press('Escape');
  });

  await t.test('the tab: summary, chart and table for each period, sorted, with those far above marked', async () => {
    await page.click('nav [data-tab="workload"]');
    assert.equal(await page.textContent('#heading'), 'Obciążenie.');
    const cases = [
      ['week', '2027-01-04', '2027-01-10',
        '4.01.2027 – 10.01.2027: 2 dodatkowe dyżury w wydanych planach, razem 20 minut; średnio 4 min na nauczyciela.',
        [[B, '1', '10', '10', '50%'], [C, '1', '10', '10', '50%'], [A, '0', '0', '30', '0%'], [D, '0', '0', '0', '0%'], [X, '0', '0', '20', '0%']]],
      ['month', '2027-01-01', '2027-01-31',
        '1.01.2027 – 31.01.2027: 3 dodatkowe dyżury w wydanych planach, razem 30 minut; średnio 6 min na nauczyciela.',
        [[C, '2', '20', '10', '66,7%'], [B, '1', '10', '10', '33,3%'], [A, '0', '0', '30', '0%'], [D, '0', '0', '0', '0%'], [X, '0', '0', '20', '0%']]],
      ['year', '2026-09-01', '2027-08-31',
        '1.09.2026 – 31.08.2027: 7 dodatkowych dyżurów w wydanych planach, razem 70 minut; średnio 14 min na nauczyciela.',
        [[`${D} wyraźnie powyżej średniej`, '4', '40', '0', '57,1%'], [C, '2', '20', '10', '28,6%'], [B, '1', '10', '10', '14,3%'],
          [A, '0', '0', '30', '0%'], [X, '0', '0', '20', '0%']]],
      ['range', '2026-12-31', '2026-12-31',
        '31.12.2026 – 31.12.2026: 1 dodatkowy dyżur w wydanych planach, razem 10 minut; średnio 2 min na nauczyciela.',
        [[D, '1', '10', '0', '100%'], [A, '0', '0', '30', '0%'], [B, '0', '0', '10', '0%'], [C, '0', '0', '10', '0%'], [X, '0', '0', '20', '0%']]],
    ];
    for (const [kind, from, to, summary, table] of cases) {
      await setPeriod(page, kind, from, to);
      assert.equal(await page.inputValue('#workloadFrom'), from, kind);
      assert.equal(await page.inputValue('#workloadTo'), to, kind);
      assert.equal(await page.textContent('#workloadSummary'), summary);
      const rows = await page.$$eval('#workloadRows tr', (all) => all.map((r) => [...r.cells].map((c) => c.textContent)));
      assert.deepEqual(rows, table, kind);
      const names = table.map(([name]) => name.replace(' wyraźnie powyżej średniej', ''));
      assert.deepEqual(await texts(page, '#workloadChart .bar > text:not(.value)'), names, `${kind}: bars in the table's order`);
      assert.deepEqual(await texts(page, '#workloadChart .bar > text.value'), table.map((r) => r[2]));
      const marked = await page.$$eval('#workloadChart .bar.far-above > text:not(.value)', (all) => all.map((e) => e.textContent));
      assert.deepEqual(marked, kind === 'year' ? [D] : [], `${kind}: far above`);
      assert.deepEqual(await page.$$eval('#workloadRows tr.far-above td:first-child', (all) => all.length), marked.length);
      // Bars grow with the minutes, and the average rule stands where the average is.
      const geometry = await page.$eval('#workloadChart', (chart) => ({
        bars: [...chart.querySelectorAll('.bar rect')].map((r) => r.getBoundingClientRect().width),
        average: chart.querySelector('.average').getBoundingClientRect().left - chart.querySelector('.bar rect').getBoundingClientRect().left,
        label: chart.querySelector('[role="img"]').getAttribute('aria-label'),
      }));
      const longest = geometry.bars[0];
      table.forEach((r, i) => assert.ok(Math.abs(geometry.bars[i] - longest * Number(r[2]) / Number(table[0][2])) < 1.5, `${kind} bar ${i}`));
      const average = Number(summary.match(/średnio ([\d,]+) min/)[1].replace(',', '.'));
      assert.ok(Math.abs(geometry.average - longest * average / Number(table[0][2])) < 2, `${kind} average at ${geometry.average}`);
      assert.match(geometry.label, /^Minuty dodatkowych dyżurów na nauczyciela; średnia szkoły [\d,]+ min$/);
    }
    await setPeriod(page, 'range', '2027-01-10', '2027-01-04');
    assert.equal(await page.textContent('#workloadSummary'), 'Wybierz zakres dat: początek nie może być późniejszy niż koniec.');
    assert.equal(await page.$$eval('#workloadRows tr', (all) => all.length), 0);
    await setPeriod(page, 'range', '2027-02-01', '2027-02-28');
    assert.equal(await page.textContent('#workloadSummary'), '1.02.2027 – 28.02.2027: w wydanych planach nie ma dodatkowych dyżurów.');
  });

  await t.test('the strip: ten school days judged as the board would, a click moves the board', async () => {
    await page.click('nav [data-tab="plan"]');
    const strip = () => page.$$eval('#daysAhead button', (all) => all.map((b) => [b.dataset.day, b.textContent, b.getAttribute('aria-current')]));
    assert.deepEqual(await strip(), [
      ['2027-01-04', 'Pn 4.01wydany2 nieobecnych0 do obsadzenia', 'date'],
      ['2027-01-05', 'Wt 5.01niewydany1 nieobecny1 do obsadzenia', null],
      ['2027-01-06', 'Śr 6.01niewydany1 nieobecny0 do obsadzenia', null],
      ['2027-01-07', 'Cz 7.01niewydany2 nieobecnych0 do obsadzenia', null],
      ['2027-01-08', 'Pt 8.01niewydany0 nieobecnych0 do obsadzenia', null],
      ...['11', '12', '13', '14', '15'].map((d, i) => [`2027-01-${d}`, `${['Pn', 'Wt', 'Śr', 'Cz', 'Pt'][i]} ${d}.01niewydany0 nieobecnych0 do obsadzenia`, null]),
    ]);
    assert.equal(await page.getAttribute('#daysAhead [data-day="2027-01-05"]', 'title'),
      'Wtorek, 5.01.2027: 1 nieobecny nauczyciel, 1 dyżur bez zastępcy, plan jeszcze niewydany');
    // A hand change after issuing shows on Monday's entry.
    await page.click('[data-pick="0"]');
    await page.click(`#teacherOptions [data-teacher="${D}"]`);
    await untilSaved(page, server, 3);
    assert.equal((await strip())[0][1], 'Pn 4.01zmieniony2 nieobecnych0 do obsadzenia');
    await page.click('#daysAhead [data-day="2027-01-07"]');
    assert.equal(await page.inputValue('#date'), '2027-01-07');
    assert.equal(await page.textContent('#dayTitle'), 'Czwartek, 7.01.2027');
    assert.equal((await strip())[0][2], 'date');
    assert.equal((await strip())[0][0], '2027-01-07');
    // Only the dates the board itself showed before the last save were stored as drafts.
    assert.deepEqual(Object.keys(storedDocument(server).drafts).sort(), [today, MONDAY].sort());
  });

  await t.test('the tab, the strip and the picker with its new line pass the accessibility check', async () => {
    await page.click('nav [data-tab="workload"]');
    await page.selectOption('#workloadPeriod', 'year');
    assert.deepEqual(await accessibilityProblems(page), []);
    await page.click('nav [data-tab="plan"]');
    assert.deepEqual(await accessibilityProblems(page), []);
    await page.click('[data-pick="0"]');
    assert.deepEqual(await accessibilityProblems(page), []);
    await page.keyboard.press('Escape');
  });

  await t.test('layout: the tab and the strip fit wide, laptop and narrow windows', async () => {
    for (const [width, height] of [[1400, 900], [1366, 768], [700, 900], [390, 800]]) {
      await page.setViewportSize({ width, height });
      for (const tab of ['plan', 'workload']) {
        await page.click(`nav [data-tab="${tab}"]`);
        const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
        assert.ok(overflow <= 0, `${tab} at ${width}: the page scrolls sideways by ${overflow} px`);
      }
      await page.click('nav [data-tab="plan"]');
      const tops = await page.$$eval('#daysAhead button', (all) => all.map((b) => Math.round(b.getBoundingClientRect().top)));
      assert.equal(new Set(tops).size, 1, `one row of days at ${width}`);
    }
  });
  assert.deepEqual(page.errors, []);
});

// A spreadsheet's view of a file: Python's csv reader, told only UTF-8 with BOM and semicolons.
function spreadsheetRows(file) {
  const read = spawnSync('python3', ['-c', `import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';'))))`, file], { encoding: 'utf8' });
  assert.equal(read.status, 0, read.stderr);
  return JSON.parse(read.stdout);
}

test('the CSV exports: what a spreadsheet reads, and an empty period', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const doc = coveredSchool();
  doc.publications['2027-01-01'][1].rows[0].zoneLabel = 'Parter; przy "dużej" sali';
  await postDocument(server, doc);
  const page = await openWorkspace(browser.context, server, MONDAY);
  await page.click('#publish');
  await untilSaved(page, server, 2);
  await page.click('#closePrint');
  await page.click('nav [data-tab="workload"]');
  await page.selectOption('#workloadPeriod', 'month');

  const download = async (button) => {
    await clearNotice(page);
    const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
    return { name: file.suggestedFilename(), path: await file.path() };
  };

  const substitutions = await download('#exportSubstitutions');
  await expectNotice(page, 'Pobrano plik CSV: 3 zastępstwa z okresu 1.01.2027 – 31.01.2027.', true);
  assert.equal(substitutions.name, 'Pelivo-zastepstwa-2027-01-01-2027-01-31.csv');
  assert.deepEqual([...readFileSync(substitutions.path).subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  const moment = /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/;
  const read = spreadsheetRows(substitutions.path);
  assert.deepEqual(read[0], ['Data', 'Godzina', 'Miejsce dyżuru', 'Za nieobecnego nauczyciela', 'Nauczyciel zastępujący', 'Wersja', 'Wydano']);
  assert.deepEqual(read.slice(1).map((r) => r.slice(0, 6)), [
    ['2027-01-01', '09:40–09:50', 'Parter; przy "dużej" sali', A, C, '2'],
    ['2027-01-04', '09:40–09:50', P_LABEL, A, B, '1'],
    ['2027-01-04', '10:35–10:45', 'Q', X, C, '1'],
  ]);
  assert.ok(read.slice(1).every((r) => r.length === 7 && moment.test(r[6])), JSON.stringify(read));
  assert.match(read[1][6], /^2027-01-01 \d\d:\d2:00$/, 'issued at, in local time');

  const absences = await download('#exportAbsences');
  await expectNotice(page, 'Pobrano plik CSV: 3 nieobecności z okresu 1.01.2027 – 31.01.2027.', true);
  assert.equal(absences.name, 'Pelivo-nieobecnosci-2027-01-01-2027-01-31.csv');
  assert.deepEqual(spreadsheetRows(absences.path), [
    ['Nauczyciel', 'Od', 'Do', 'Godziny'],
    [A, '2027-01-04', '2027-01-07', 'Cały dzień'],
    [X, '2027-01-04', '2027-01-04', 'Cały dzień'],
    [X, '2027-01-07', '2027-01-07', 'Cały dzień'],
  ]);

  let downloads = 0;
  page.on('download', () => { downloads += 1; });
  await setPeriod(page, 'range', '2027-02-01', '2027-02-28');
  for (const [button, text] of [
    ['#exportSubstitutions', 'Brak wydanych zastępstw w okresie 1.02.2027 – 28.02.2027. Nie utworzono pliku.'],
    ['#exportAbsences', 'Brak zapisanych nieobecności w okresie 1.02.2027 – 28.02.2027. Nie utworzono pliku.'],
  ]) {
    await clearNotice(page);
    await page.click(button);
    await expectNotice(page, text, false);
  }
  assert.equal(downloads, 0);
  assert.deepEqual(page.errors, []);
});
