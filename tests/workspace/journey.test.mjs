// A school's first day with the program, as a new user takes it: from an empty data directory,
// through the program's own templates filled in by hand, to a printed plan; then a data copy
// restored into another empty data directory, where everything is found again.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { freshDirectory, startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { storedDocument, until, clearNotice, expectNotice, submitHours, submitWholeDays } from '../support/workspace.mjs';

const MONDAY = '2027-01-04';

const LESSONS = [
  'Nowak Anna;Poniedziałek;1;08:00;08:45;101;1a',
  'Nowak Anna;Poniedziałek;2;08:55;09:40;101;2a',
  'Kowalski Jan;Poniedziałek;1;08:00;08:45;102;1b',
  'Kowalski Jan;Poniedziałek;2;08:55;09:40;102;2b',
  'Kowalski Jan;Poniedziałek;3;09:50;10:35;102;3a',
  'Wiśniewska Ewa;Poniedziałek;2;08:55;09:40;103;3b',
  'Wiśniewska Ewa;Poniedziałek;3;09:50;10:35;103;1a',
  'Zieliński Piotr;Poniedziałek;1;08:00;08:45;104;4a',
  'Zieliński Piotr;Poniedziałek;3;09:50;10:35;104;2a 4b',
  'Zieliński Piotr;Wtorek;1;08:00;08:45;104;4a',
];
const ROOMS = ['101;Poniedziałek;1;1a', '101;Poniedziałek;2;2a', '102;Poniedziałek;1;1b', '104;Poniedziałek;1;4a'];

// The duty template with two places, as the user fills it in Word: place names with their rooms,
// break times, teachers written the way a staff room writes them.
const PLACES = [null, 'Parter, sale 101 i 104', 'Piętro I, sala 102'];
const DUTY_TABLES = [
  [PLACES, ['07:50–08:00', 'Nowak A.', 'Kowalski J.'], ['08:45–08:55', 'Nowak Anna', 'Wiśniewska E.'], ['09:40–09:50', 'X', 'Kowalski Jan']],
  [PLACES, ['07:50–08:00', 'Zieliński P.', '—']],
  [PLACES], [PLACES], [PLACES],
];

// Writes given texts into the cells of the template's tables (null keeps a cell), the way Word
// would save them: only the text of each cell's run changes.
const FILL_DOCX = `
import json, sys, zipfile
import xml.etree.ElementTree as ET
source, target, tables = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
ET.register_namespace('w', W)
q = lambda name: '{%s}%s' % (W, name)
with zipfile.ZipFile(source) as archive:
    entries = [(info.filename, archive.read(info)) for info in archive.infolist()]
with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as archive:
    for name, data in entries:
        if name == 'word/document.xml':
            root = ET.fromstring(data)
            for table, rows in zip(root.iter(q('tbl')), tables):
                for row, texts in zip(table.findall(q('tr')), rows):
                    for cell, text in zip(row.findall(q('tc')), texts):
                        if text is not None:
                            cell.find('.//' + q('t')).text = text
            data = ET.tostring(root, encoding='UTF-8', xml_declaration=True)
        archive.writestr(name, data)
`;

async function openWorkspace(browser, server) {
  const page = await browser.context.newPage();
  page.setDefaultTimeout(15000);
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error.message));
  await page.goto(`${server.base}/`);
  await until(async () => (await page.textContent('#saveState')) === 'Dane zapisane na komputerze', 'the start');
  return page;
}

const tab = (page, name) => page.click(`button[data-tab="${name}"]`);

async function download(page, action, folder) {
  const [file] = await Promise.all([page.waitForEvent('download'), action()]);
  const target = path.join(folder, file.suggestedFilename());
  await file.saveAs(target);
  return { name: file.suggestedFilename(), path: target };
}

// Fills the first empty rows of a downloaded CSV template, keeping its header and byte-order mark.
function fillCsv(template, rows, target) {
  const lines = readFileSync(template, 'utf8').split('\r\n');
  rows.forEach((row, i) => { lines[i + 1] = row; });
  writeFileSync(target, lines.join('\r\n'));
  return target;
}

async function importFile(page, input, file, info) {
  await clearNotice(page);
  await page.setInputFiles(`#${input}`, file);
  await until(() => page.$eval('#preview', (d) => d.open), `the preview of ${path.basename(file)}`);
  await expectNotice(page, 'Plik odczytano. Sprawdź podgląd przed zatwierdzeniem.');
  assert.equal(await page.textContent('#previewInfo'), info);
  await clearNotice(page);
  await page.click('#acceptImport');
  await expectNotice(page, 'Import zapisano.', true);
  await until(async () => !(await page.$eval('#preview', (d) => d.open)), 'the preview to close');
}

const cellsOf = (page, selector) => page.$$eval(`${selector} tr`, (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent.trim())));

async function setBoardDate(page, day) {
  await page.fill('#date', day);
  await page.dispatchEvent('#date', 'change');
}

test('from an empty data directory to a printed plan, and the data copy restored elsewhere', async (t) => {
  const folder = freshDirectory('pelivo-journey-');
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); rmSync(folder, { recursive: true, force: true }); });
  const page = await openWorkspace(browser, server);
  await tab(page, 'imports');
  let lessonsFile; let roomsFile; let dutiesFile;

  await t.test('the three templates come from the program', async () => {
    const lessons = await download(page, () => page.click('a[href="/api/plans/template?kind=lessons"]'), folder);
    assert.equal(lessons.name, 'Plan-nauczycieli-pusty-szablon.csv');
    const rooms = await download(page, () => page.click('a[href="/api/plans/template?kind=rooms"]'), folder);
    assert.equal(rooms.name, 'Plan-sal-pusty-szablon.csv');
    await page.fill('#templatePlaces', '2');
    await clearNotice(page);
    const duties = await download(page, () => page.click('#templateForm button'), folder);
    assert.equal(duties.name, 'Szablon-dyzurow-2-miejsc.docx');
    await expectNotice(page, 'Pobrano pusty szablon z 2 miejscami. Uzupełnij go w Wordzie i wczytaj zapisany DOCX.', true);

    lessonsFile = fillCsv(lessons.path, LESSONS, path.join(folder, 'Plan-nauczycieli.csv'));
    roomsFile = fillCsv(rooms.path, ROOMS, path.join(folder, 'Plan-sal.csv'));
    dutiesFile = path.join(folder, 'Grafik-dyzurow.docx');
    execFileSync('python3', ['-c', FILL_DOCX, duties.path, dutiesFile, JSON.stringify(DUTY_TABLES)]);
  });

  await t.test('the duty schedule waits for the teachers\' plan', async () => {
    await clearNotice(page);
    await page.setInputFiles('#dutyFile', dutiesFile);
    await expectNotice(page, 'Najpierw wgraj plan nauczycieli, a dopiero potem grafik dyżurów.');
    assert.equal(await page.$eval('#preview', (d) => d.open), false);
  });

  await t.test('lessons, rooms and duties come in through their previews', async () => {
    const closing = 'Import zastąpi bieżący plan tego rodzaju i przeliczy robocze zastępstwa.';
    await importFile(page, 'lessonFile', lessonsFile, `Odczytano 10 wpisów z pliku Plan-nauczycieli.csv. ${closing}`);
    await importFile(page, 'roomFile', roomsFile, `Odczytano 4 wpisy z pliku Plan-sal.csv. ${closing}`);
    await importFile(page, 'dutyFile', dutiesFile, `Odczytano 6 wpisów · 2 miejsca z obsadą z pliku Grafik-dyzurow.docx. ${closing}`);
    assert.equal(await page.textContent('#lessonSource'), 'Plan-nauczycieli.csv · 10 lekcji');
    assert.equal(await page.textContent('#roomSource'), 'Plan-sal.csv');
    assert.equal(await page.textContent('#dutySource'), 'Grafik-dyzurow.docx · 6 dyżurów');
    const S = storedDocument(server);
    assert.deepEqual(S.teachers, ['Kowalski Jan', 'Nowak Anna', 'Wiśniewska Ewa', 'Zieliński Piotr']);
    assert.deepEqual(S.zones, { 'Parter, sale 101 i 104': ['101', '104'], 'Piętro I, sala 102': ['102'] });
    assert.equal(S.revision, 3);
  });

  await t.test('a teacher\'s Monday, lessons and duties in time order', async () => {
    await page.selectOption('#inspectTeacher', 'Kowalski Jan');
    await page.selectOption('#inspectDay', '0');
    assert.deepEqual(await cellsOf(page, '#inspect'), [
      ['Rodzaj', 'Godziny', 'Sala / miejsce', 'Klasa'],
      ['Dyżur', '07:50–08:00', 'Piętro I, sala 102', ''],
      ['Lekcja', '08:00–08:45', '102', '1b'],
      ['Lekcja', '08:55–09:40', '102', '2b'],
      ['Dyżur', '09:40–09:50', 'Piętro I, sala 102', ''],
      ['Lekcja', '09:50–10:35', '102', '3a'],
    ]);
  });

  await t.test('a whole-day and an hourly absence, and each refusal', async () => {
    await tab(page, 'absences');
    const steps = [
      [() => submitWholeDays(page, { teacher: 'Nowak Anna', from: MONDAY, to: MONDAY }), 'Zapisano nieobecność i przeliczono robocze zastępstwa.', true],
      [() => submitWholeDays(page, { teacher: 'Nowak Anna', from: MONDAY, to: MONDAY }), 'Nieobecność tego nauczyciela już obejmuje część tego zakresu.', false],
      [() => submitWholeDays(page, { teacher: 'Wiśniewska Ewa', from: '2027-01-05', to: MONDAY }), 'Data końca nie może być wcześniejsza od początku.', false],
      [() => submitHours(page, { teacher: 'Kowalski Jan', day: MONDAY, start: '09:45', end: '11:00' }), 'Zapisano nieobecność godzinową i przeliczono zastępstwa.', true],
      [() => submitHours(page, { teacher: 'Kowalski Jan', day: MONDAY, start: '09:45', end: '11:00' }), 'Taka nieobecność godzinowa jest już zapisana.', false],
      [() => submitHours(page, { teacher: 'Kowalski Jan', day: MONDAY, start: '11:00', end: '11:00' }), 'Koniec nieobecności musi być późniejszy od początku w tym samym dniu.', false],
      [() => submitHours(page, { teacher: 'Nowak Anna', day: MONDAY, start: '10:00', end: '11:00' }), 'Ten dzień jest już objęty całodniową nieobecnością nauczyciela.', false],
      [() => submitHours(page, { teacher: 'Nieznany Nauczyciel', day: MONDAY, start: '10:00', end: '11:00' }), 'Wybierz nauczyciela.', false],
    ];
    for (const [act, notice, good] of steps) {
      await clearNotice(page);
      await act();
      await expectNotice(page, notice, good);
    }
    await until(() => storedDocument(server).absences.length === 2, 'both absences to be saved');
    assert.equal(await page.inputValue('#date'), MONDAY, 'the board moved to the day of the absences');
    assert.deepEqual((await cellsOf(page, '#absenceRows')).map((row) => [row[0], row[3]]),
      [['Nowak Anna', 'Cały dzień'], ['Kowalski Jan', '09:45–11:00']]);
  });

  await t.test('the board proposes a substitute for every gap', async () => {
    await tab(page, 'plan');
    assert.equal(await page.inputValue('#date'), MONDAY);
    assert.match(await page.textContent('#dayTitle'), /^Poniedziałek, /);
    const stats = await page.$eval('#stats', (s) => s.textContent);
    assert.match(stats, /2\s*Nieobecni nauczyciele/);
    assert.match(stats, /3\s*Przydzielone zastępstwa/);
    assert.match(stats, /0\s*Dyżurów do wyjaśnienia/);
    const rows = await cellsOf(page, '#rows');
    assert.deepEqual(rows.map((r) => [r[0], r[1], r[2]]), [
      ['07:50 – 08:00', 'Parter, sale 101 i 104', 'Nowak Anna'],
      ['08:45 – 08:55', 'Parter, sale 101 i 104', 'Nowak Anna'],
      ['09:45 – 09:50', 'Piętro I, sala 102', 'Kowalski Jan'],
    ]);
    // Only Zieliński Piotr starts at 08:00 and has no duty of his own at 07:50.
    assert.match(rows[0][3], /^Zieliński Piotr/);
    assert.equal(await page.textContent('#planStatus'), 'Sprawdź przydziały, następnie wydaj plan do druku.');
  });

  await t.test('issuing opens the printout, which prints', async () => {
    await clearNotice(page);
    await page.click('#publish');
    await expectNotice(page, 'Wydano wersję 1 planu.', true);
    await until(() => page.$eval('#printDialog', (d) => d.open), 'the print preview');
    const printed = await page.$eval('#printFrame', (frame) => frame.contentDocument.body.textContent);
    for (const text of ['Zastępstwa na dyżurach nauczycieli', 'Wersja 1', 'Zieliński Piotr', 'Parter, sale 101 i 104', '09:45–09:50']) {
      assert.ok(printed.includes(text), `the printout shows ${text}`);
    }
    await page.$eval('#printFrame', (frame) => { frame.contentWindow.print = () => { window.printAsked = true; }; });
    await page.click('#printNow');
    assert.equal(await page.evaluate(() => window.printAsked), true);
    await page.click('#closePrint');
    assert.equal(await page.textContent('#version'), 'Wydano v1');
    assert.equal(await page.textContent('#planStatus'), 'Zgodny z ostatnio wydaną wersją.');
    assert.equal(storedDocument(server).publications[MONDAY].length, 1);
  });

  await t.test('withdrawing an absence asks for a new version and keeps the issued one', async () => {
    await tab(page, 'absences');
    await clearNotice(page);
    await page.click('#absenceRows tr:nth-child(2) [data-remove]');
    await expectNotice(page, 'Cofnięto nieobecność. Jeśli wydano plan, wydaj jego aktualizację.', true);
    await until(() => storedDocument(server).absences.length === 1, 'the withdrawal to be saved');
    await tab(page, 'plan');
    assert.equal((await cellsOf(page, '#rows')).length, 2);
    assert.equal(await page.textContent('#planStatus'), 'Robocze zmiany — wydaj nową wersję, aby zastąpić poprzednią.');
    assert.equal(await page.textContent('#version'), 'Wydano v1');
    assert.equal(storedDocument(server).publications[MONDAY].length, 1);
  });

  let copy;
  await t.test('a data copy of everything', async () => {
    await tab(page, 'imports');
    copy = await download(page, () => page.click('#backup'), folder);
    assert.match(copy.name, /^Pelivo-kopia-\d{4}-\d{2}-\d{2}\.json$/);
  });

  await t.test('the copy restored into an empty data directory brings everything back', async () => {
    const other = await startServer();
    t.after(() => other.stop());
    const fresh = await openWorkspace(browser, other);
    await tab(fresh, 'imports');
    await clearNotice(fresh);
    await fresh.setInputFiles('#restore', copy.path);
    await until(() => fresh.$eval('#preview', (d) => d.open), 'the preview of the copy');
    assert.equal(await fresh.textContent('#previewInfo'), 'Przywracanie kopii zastąpi bieżące dane. Bieżącą kopię zapisz przed zatwierdzeniem.');
    await clearNotice(fresh);
    await fresh.click('#acceptImport');
    await expectNotice(fresh, 'Import zapisano.', true);
    // The preview closes once the save is answered and the page redrawn.
    await until(async () => !(await fresh.$eval('#preview', (d) => d.open)), 'the preview to close');
    assert.equal(await fresh.textContent('#notice'), 'Import zapisano.');
    assert.equal(storedDocument(other).revision, 1);

    const saved = JSON.parse(readFileSync(copy.path, 'utf8'));
    assert.deepEqual({ ...storedDocument(other), revision: 0 }, { ...saved, revision: 0 });
    assert.equal(await fresh.textContent('#lessonSource'), 'Plan-nauczycieli.csv · 10 lekcji');
    assert.equal(await fresh.textContent('#dutySource'), 'Grafik-dyzurow.docx · 6 dyżurów');
    assert.deepEqual(await fresh.$$eval('#teacher option', (o) => o.map((x) => x.value)),
      ['Kowalski Jan', 'Nowak Anna', 'Wiśniewska Ewa', 'Zieliński Piotr']);

    await tab(fresh, 'absences');
    assert.deepEqual((await cellsOf(fresh, '#absenceRows')).map((row) => [row[0], row[3]]), [['Nowak Anna', 'Cały dzień']]);
    await tab(fresh, 'plan');
    await setBoardDate(fresh, MONDAY);
    assert.equal(await fresh.textContent('#version'), 'Wydano v1');
    assert.equal(await fresh.textContent('#planStatus'), 'Robocze zmiany — wydaj nową wersję, aby zastąpić poprzednią.');
    assert.deepEqual((await cellsOf(fresh, '#rows')).map((r) => r[0]), ['07:50 – 08:00', '08:45 – 08:55']);
    await tab(fresh, 'history');
    assert.match(await fresh.textContent('#historyRows'), /wersja 1/);
    assert.deepEqual(fresh.pageErrors, []);
  });

  assert.deepEqual(page.pageErrors, []);
});
