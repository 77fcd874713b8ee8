// The Polish the users expect, in a real page against the real server: number forms where a
// number meets a noun (1, 2–4, 5, 12–14, 22–24), the picker's search without Polish letters, and
// the second line for a CSV saved in the Windows-1250 code page.
import test from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { dutyRecord, postDocument } from './board-school.mjs';
import { untilSaved, openWorkspace, clearNotice } from '../support/workspace.mjs';

const MONDAY = '2027-01-04';
const TEACHERS = ['Adamczyk Anna', 'Wójcik Piotr', 'Żółw Łucja', 'Nowak Jan'];

// `absent` teachers away on Monday, each with `dutiesEach` duties nobody can take (no lessons).
function school(absent, dutiesEach) {
  const teachers = [...TEACHERS, ...Array.from({ length: 30 }, (_, i) => `Nauczyciel ${String(i + 1).padStart(2, '0')}`)];
  const away = teachers.slice(4, 4 + absent);
  const clock = (m) => `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
  const duties = away.flatMap((teacher, t) => Array.from({ length: dutiesEach }, (_, i) => {
    const start = 8 * 60 + i * 15;
    return dutyRecord(0, clock(start), clock(start + 10), `Z${t}-${i}`, teacher);
  }));
  return {
    schema: 1, revision: 1, assignmentRules: 3, teachers,
    lessons: [{ teacher: 'Nowak Jan', day: 1, lesson: 1, start: '08:00', end: '08:45', room: '1', classes: [] }],
    duties, zones: {}, roomPlan: { records: [] },
    absences: away.map((teacher, i) => ({ id: `a${i}`, teacher, from: MONDAY, to: MONDAY })),
    drafts: {}, publications: {}, sources: { lessons: 'lekcje.csv', rooms: '', duties: 'dyzury.csv' },
  };
}

test('number forms on the board', async (t) => {
  const cases = [
    [1, 1, ['1 Nieobecny nauczyciel', '0 Przydzielonych zastępstw', '1 Dyżur do wyjaśnienia'], '1 dyżur wymaga uzupełnienia lub ponownego wyboru zastępcy.', '1 dyżur'],
    [2, 2, ['2 Nieobecni nauczyciele', '0 Przydzielonych zastępstw', '4 Dyżury do wyjaśnienia'], '4 dyżury wymagają uzupełnienia lub ponownego wyboru zastępcy.', '4 dyżury'],
    [5, 1, ['5 Nieobecnych nauczycieli', '0 Przydzielonych zastępstw', '5 Dyżurów do wyjaśnienia'], '5 dyżurów wymaga uzupełnienia lub ponownego wyboru zastępcy.', '5 dyżurów'],
    [13, 1, ['13 Nieobecnych nauczycieli', '0 Przydzielonych zastępstw', '13 Dyżurów do wyjaśnienia'], '13 dyżurów wymaga uzupełnienia lub ponownego wyboru zastępcy.', '13 dyżurów'],
    [11, 2, ['11 Nieobecnych nauczycieli', '0 Przydzielonych zastępstw', '22 Dyżury do wyjaśnienia'], '22 dyżury wymagają uzupełnienia lub ponownego wyboru zastępcy.', '22 dyżury'],
  ];
  const browser = await launchBrowser();
  t.after(() => browser.close());
  for (const [absent, each, stats, problem, source] of cases) {
    await t.test(`${absent} away, ${absent * each} open`, async () => {
      const server = await startServer();
      try {
        await postDocument(server, school(absent, each));
        const page = await openWorkspace(browser.context, server, MONDAY);
        assert.deepEqual(await page.$$eval('#stats div', (all) => all.map((d) => d.innerText.replace(/\s+/g, ' '))), stats);
        assert.equal(await page.textContent('#errors .error'), problem);
        assert.equal(await page.textContent('#dutySource'), `dyzury.csv · ${source}`);
        assert.deepEqual(page.errors, []);
        await page.close();
      } finally {
        await server.stop();
      }
    });
  }
});

test('search without Polish letters, and the code-page hint', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, school(1, 1));
  const page = await openWorkspace(browser.context, server, MONDAY);

  await t.test('the picker finds Wójcik by "woj" and Żółw by "ZOLW"', async () => {
    await page.click('[data-pick="0"]');
    const found = async (query) => {
      await page.fill('#teacherSearch', query);
      return page.$$eval('#teacherOptions [data-teacher]:not(.clear-choice)', (all) => all.map((b) => b.dataset.teacher));
    };
    assert.deepEqual(await found('woj'), ['Wójcik Piotr']);
    assert.deepEqual(await found('wój'), ['Wójcik Piotr']);
    assert.deepEqual(await found('ZOLW'), ['Żółw Łucja']);
    assert.deepEqual(await found('lucja'), ['Żółw Łucja']);
    // Exact matches keep the engine's order.
    const all = await found('');
    assert.deepEqual(await found('a'), all.filter((name) => name.toLowerCase().includes('a')));
    await page.keyboard.press('Escape');
  });

  await t.test('a CSV in Windows-1250: the refusal as before and how to save the file', async () => {
    await page.click('nav [data-tab="imports"]');
    const bytes = Buffer.from('Sala;Dzie\xf1;Nr lekcji;Klasy\r\n101;Poniedzia\xb3ek;1;1a\r\n', 'latin1');
    await clearNotice(page);
    await page.setInputFiles('#roomFile', { name: 'sale.csv', mimeType: 'text/csv', buffer: bytes });
    await page.waitForFunction(() => document.getElementById('notice').className !== 'stale'
      && document.getElementById('notice').textContent.startsWith('Błędny'));
    const lines = await page.$eval('#notice', (n) => n.innerText.split('\n'));
    assert.equal(lines[0], 'Błędny dzień, wpis 1');
    assert.match(lines[1], /^Plik jest zapisany w kodowaniu Windows-1250, a nie w UTF-8\..*„CSV UTF-8”/);
    assert.equal(lines.length, 2);
  });

  await t.test('one record, one place', async () => {
    await page.setInputFiles('#dutyFile', {
      name: 'd.csv', mimeType: 'text/csv',
      buffer: Buffer.from('Dzień;Od;Do;Miejsce dyżuru;Nauczyciel\n0;08:45;08:55;Parter;Nowak Jan\n'),
    });
    await page.waitForSelector('#preview[open]');
    assert.match(await page.textContent('#previewInfo'), /^Odczytano 1 wpis · 1 miejsce z obsadą z pliku d\.csv\./);
    assert.equal(await page.textContent('#preview .preview-count'), 'Podgląd: 1 z 1 wpisu.');
    await page.click('#acceptImport');
    await untilSaved(page, server, 2);
    assert.equal(await page.textContent('#dutySource'), 'd.csv · 1 dyżur');
    await page.fill('#templatePlaces', '1');
    await clearNotice(page);
    await page.click('#templateForm button');
    await page.waitForFunction(() => document.getElementById('notice').className === 'success');
    assert.equal(await page.textContent('#notice'), 'Pobrano pusty szablon z 1 miejscem. Uzupełnij go w Wordzie i wczytaj zapisany DOCX.');
  });
  assert.deepEqual(page.errors, []);
});
