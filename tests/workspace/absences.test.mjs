// The absences tab in a real page against the real server: both forms with every check in its
// order, the saved list, withdrawal, the board's date following the entry, and a refused save.
import test from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { storedDocument, until, clearNotice, expectNotice, submitHours, submitWholeDays } from '../support/workspace.mjs';

const MONDAY = '2027-01-04';
const TUESDAY = '2027-01-05';

const dutyId = (d) => `duty:${JSON.stringify([d.day, d.start, d.end, d.zone, d.zoneLabel || d.zone, d.teacher])}`;
const duty = (fields) => ({ ...fields, zoneLabel: fields.zone, id: dutyId({ ...fields, zoneLabel: fields.zone }) });

function schoolDocument() {
  const lesson = (teacher, day, number, start, end, room) => ({ teacher, day, lesson: number, start, end, room, classes: ['1a'] });
  return {
    schema: 1, revision: 3, assignmentRules: 3,
    teachers: ['Kowalski Jan', 'Nowak Anna', 'Wiśniewska Ewa'],
    lessons: [
      lesson('Nowak Anna', 0, 1, '08:00', '08:45', '101'),
      lesson('Kowalski Jan', 0, 1, '08:00', '08:45', '102'),
      lesson('Kowalski Jan', 1, 1, '08:00', '08:45', '102'),
      lesson('Wiśniewska Ewa', 0, 1, '08:00', '08:45', '103'),
    ],
    duties: [
      duty({ day: 0, start: '07:50', end: '08:00', zone: 'Parter', teacher: 'Nowak Anna' }),
      duty({ day: 1, start: '08:45', end: '08:55', zone: 'Parter', teacher: 'Kowalski Jan' }),
    ],
    zones: { Parter: [] }, roomPlan: { records: [] }, absences: [], drafts: {}, publications: {},
    sources: { lessons: 'lekcje.csv', rooms: '', duties: 'dyzury.csv' },
  };
}

// The board's date field sits on the hidden plan tab; set it the way a change of it arrives.
const setBoardDate = (page, day) => page.$eval('#date', (field, value) => {
  field.value = value;
  field.dispatchEvent(new Event('change', { bubbles: true }));
}, day);

const removable = (page) => page.$$eval('#absenceRows [data-remove]', (buttons) => buttons.length);

const listed = (page) => page.$$eval('#absenceRows tr', (rows) => rows.map((row) => [...row.cells].map((c) => c.textContent)));

test('absences: both forms, their checks in order, the list and withdrawal', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  writeFileSync(path.join(server.dataDir, 'dane.json'), JSON.stringify(schoolDocument()));

  const page = await browser.context.newPage();
  page.setDefaultTimeout(10000);
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(`${server.base}/`);
  await until(async () => (await page.textContent('#saveState')) === 'Dane zapisane na komputerze', 'the start');
  await page.click('button[data-tab="absences"]');

  await t.test('an empty list says so across all five columns', async () => {
    assert.deepEqual(await listed(page), [['Brak zapisanych nieobecności.']]);
    assert.equal(await page.getAttribute('#absenceRows td', 'colspan'), '5');
    assert.equal(await page.inputValue('#hoursStart'), '07:50');
    assert.equal(await page.inputValue('#hoursEnd'), '08:00');
  });

  const WHOLE_SAVED = 'Zapisano nieobecność i przeliczono robocze zastępstwa.';
  const HOURS_SAVED = 'Zapisano nieobecność godzinową i przeliczono zastępstwa.';
  const OVERLAP = 'Nieobecność tego nauczyciela już obejmuje część tego zakresu.';
  const BAD_HOURS = 'Koniec nieobecności musi być późniejszy od początku w tym samym dniu.';
  const cases = [
    { name: 'a range that ends before it starts', whole: { teacher: 'Nowak Anna', from: TUESDAY, to: MONDAY }, notice: 'Data końca nie może być wcześniejsza od początku.' },
    { name: 'a one-day range', whole: { teacher: 'Nowak Anna', from: MONDAY, to: MONDAY }, notice: WHOLE_SAVED, board: MONDAY },
    { name: 'the same range a second time', whole: { teacher: 'Nowak Anna', from: MONDAY, to: MONDAY }, notice: OVERLAP },
    { name: 'a range ending the day before the stored one', whole: { teacher: 'Nowak Anna', from: '2027-01-01', to: '2027-01-03' }, notice: WHOLE_SAVED, board: '2027-01-01' },
    { name: 'a range sharing one day with a stored one', whole: { teacher: 'Nowak Anna', from: '2027-01-03', to: '2027-01-06' }, notice: OVERLAP },
    { name: 'another teacher on the same days', whole: { teacher: 'Wiśniewska Ewa', from: MONDAY, to: TUESDAY }, notice: WHOLE_SAVED, board: MONDAY },
    { name: 'hours of a teacher the plan does not hold', hours: { teacher: 'Ktoś Spoza Planu', day: TUESDAY, start: '08:00', end: '09:00' }, notice: 'Wybierz nauczyciela.' },
    { name: 'hours without a day', hours: { teacher: 'Kowalski Jan', day: '', start: '08:00', end: '09:00' }, notice: BAD_HOURS },
    { name: 'hours ending when they start', hours: { teacher: 'Kowalski Jan', day: TUESDAY, start: '09:00', end: '09:00' }, notice: BAD_HOURS },
    { name: 'hours ending before they start', hours: { teacher: 'Kowalski Jan', day: TUESDAY, start: '10:00', end: '09:00' }, notice: BAD_HOURS },
    { name: 'hours on a day of a whole-day absence', hours: { teacher: 'Nowak Anna', day: MONDAY, start: '10:00', end: '11:00' }, notice: 'Ten dzień jest już objęty całodniową nieobecnością nauczyciela.' },
    { name: 'hours of a free teacher', hours: { teacher: 'Kowalski Jan', day: TUESDAY, start: '08:00', end: '09:00' }, notice: HOURS_SAVED, board: TUESDAY },
    { name: 'overlapping hours of the same day', hours: { teacher: 'Kowalski Jan', day: TUESDAY, start: '08:30', end: '10:00' }, notice: HOURS_SAVED, board: TUESDAY },
    { name: 'the same hours again', hours: { teacher: 'Kowalski Jan', day: TUESDAY, start: '08:00', end: '09:00' }, notice: 'Taka nieobecność godzinowa jest już zapisana.' },
    { name: 'whole days over stored hours', whole: { teacher: 'Kowalski Jan', from: TUESDAY, to: '2027-01-06' }, notice: WHOLE_SAVED, board: TUESDAY },
    // Where several checks fail, the earlier one answers.
    { name: 'an unknown teacher with hours ending when they start', hours: { teacher: 'Ktoś Spoza Planu', day: TUESDAY, start: '09:00', end: '09:00' }, notice: 'Wybierz nauczyciela.' },
    { name: 'stored hours repeated on a day now covered whole', hours: { teacher: 'Kowalski Jan', day: TUESDAY, start: '08:00', end: '09:00' }, notice: 'Ten dzień jest już objęty całodniową nieobecnością nauczyciela.' },
  ];

  for (const c of cases) {
    await t.test(c.name, async () => {
      const before = storedDocument(server);
      await setBoardDate(page, '2027-02-01');
      await clearNotice(page);
      if (c.whole) await submitWholeDays(page, c.whole);
      else await submitHours(page, c.hours);
      await expectNotice(page, c.notice, Boolean(c.board));
      if (c.board) {
        await until(() => storedDocument(server).revision === before.revision + 1, 'the save');
        const entry = storedDocument(server).absences.at(-1);
        const expected = c.whole
          ? { teacher: c.whole.teacher, from: c.whole.from, to: c.whole.to }
          : { teacher: c.hours.teacher, from: c.hours.day, to: c.hours.day, start: c.hours.start, end: c.hours.end };
        assert.deepEqual({ ...entry, id: undefined }, { ...expected, id: undefined });
        assert.match(entry.id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
        assert.equal(storedDocument(server).absences.length, before.absences.length + 1);
        assert.equal(await page.inputValue('#date'), c.board, 'the board shows the first day of the entry');
        assert.equal(await page.isVisible('#absences'), true, 'the absences tab stays in front');
      } else {
        assert.deepEqual(storedDocument(server), before, 'a refusal saves nothing');
        assert.equal(await page.inputValue('#date'), '2027-02-01');
      }
      // The page redraws once the server's answer is in, a moment after the file is written.
      await until(async () => (await removable(page)) === storedDocument(server).absences.length, 'the list to show every stored absence');
    });
  }

  await t.test('fields keep their values for the next entry', async () => {
    assert.equal(await page.inputValue('#from'), TUESDAY);
    assert.equal(await page.inputValue('#to'), '2027-01-06');
    assert.equal(await page.inputValue('#hoursDate'), TUESDAY);
  });

  await t.test('the list shows every entry in the order of entry', async () => {
    const fmt = (day) => page.evaluate((d) => { const [y, m, n] = d.split('-').map(Number); return new Date(y, m - 1, n, 12).toLocaleDateString('pl-PL'); }, day);
    const expected = [];
    for (const a of storedDocument(server).absences) {
      expected.push([a.teacher, await fmt(a.from), await fmt(a.to), a.start ? `${a.start}–${a.end}` : 'Cały dzień', 'Cofnij nieobecność']);
    }
    assert.deepEqual(await listed(page), expected);
    assert.deepEqual(await page.$$eval('#absenceRows [data-remove]', (b) => b.map((x) => x.dataset.remove)),
      expected.map((_, i) => String(i)));
  });

  await t.test('withdrawing removes exactly that entry, without a question', async () => {
    const before = storedDocument(server).absences;
    await clearNotice(page);
    await page.click('#absenceRows [data-remove="1"]');
    await expectNotice(page, 'Cofnięto nieobecność. Jeśli wydano plan, wydaj jego aktualizację.', true);
    await until(() => storedDocument(server).absences.length === before.length - 1, 'the save');
    assert.deepEqual(storedDocument(server).absences, before.filter((_, i) => i !== 1));
    await until(async () => (await removable(page)) === before.length - 1, 'the list to lose the entry');
  });

  await t.test('a save the server refuses rolls back, but the board keeps the new day', async () => {
    const onDisk = storedDocument(server);
    // Another window saved meanwhile: this page's next revision is stale.
    writeFileSync(path.join(server.dataDir, 'dane.json'), JSON.stringify({ ...onDisk, revision: onDisk.revision + 5 }));
    const rowsBefore = await listed(page);
    await setBoardDate(page, '2027-02-01');
    await clearNotice(page);
    await submitWholeDays(page, { teacher: 'Wiśniewska Ewa', from: '2027-01-11', to: '2027-01-12' });
    await expectNotice(page, 'Dane zmieniono w innym oknie. Odśwież program.', false);
    assert.deepEqual(await listed(page), rowsBefore);
    assert.equal(await page.inputValue('#date'), '2027-01-11');
    assert.equal(storedDocument(server).absences.length, onDisk.absences.length);
  });

  assert.deepEqual(pageErrors, []);
});
