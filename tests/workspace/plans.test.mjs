// The school plans tab in a real page against the real server: import previews and their
// acceptance per kind, refusals that reach the notice line, the inspection table, data copies and
// their restore, PDF progress, the DOCX template form and the narrow layout.
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { root, startServer } from '../support/server.mjs';
import { teachersPlan } from '../imports/timetable-pdf.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { storedDocument, until, clearNotice, expectNotice } from '../support/workspace.mjs';

const MONDAY = '2027-01-04';
const BAD_COPY = 'Nieprawidłowa kopia danych.';
const OPENED = 'Plik odczytano. Sprawdź podgląd przed zatwierdzeniem.';
const CLOSING = 'Import zastąpi bieżący plan tego rodzaju i przeliczy robocze zastępstwa.';
const SCREENSHOTS = path.join(root, 'build', 'screenshots');

const csvFile = (name, lines) => ({ name, mimeType: 'text/csv', buffer: Buffer.from(`\uFEFF${lines.join('\r\n')}\r\n`) });
const jsonFile = (name, value) => ({ name, mimeType: 'application/json', buffer: Buffer.from(typeof value === 'string' ? value : JSON.stringify(value)) });

const LESSON_HEADER = 'Nauczyciel;Dzień;Nr lekcji;Od;Do;Sala;Klasy';
const SMALL_LESSONS = [
  LESSON_HEADER,
  'Nowak Anna;Poniedziałek;1;08:00;08:45;101;1a',
  'Nowak Anna;Poniedziałek;0;07:50;08:35;101;1a 2b',
  'Kowalski Jan;Poniedziałek;1;08:00;08:45;102;1b',
  'Zieliński Piotr;Wtorek;1;08:00;08:45;104;4a',
  'Łada Ewa;Środa;2;08:55;09:40;105;2a',
  'Lis Adam;Czwartek;2;08:55;09:40;106;3a',
  'Mazur Ola;Piątek;2;08:55;09:40;107;3b',
];
// In Polish order Ł sits between L and M; in code-unit order it would come after Z.
const SMALL_TEACHERS = ['Kowalski Jan', 'Lis Adam', 'Łada Ewa', 'Mazur Ola', 'Nowak Anna', 'Zieliński Piotr'];

function bigLessons() {
  const lines = [LESSON_HEADER];
  for (let i = 0; i < 250; i++) {
    const teacher = `Nauczyciel ${String(i % 25).padStart(2, '0')}`;
    const day = Math.floor(i / 25) % 5;
    const hour = 8 + Math.floor(i / 125);
    lines.push(`${teacher};${day};${i % 10};${hour}:00;${hour}:45;${100 + (i % 7)};1a 2b`);
  }
  return csvFile('duzy-plan.csv', lines);
}

// 40 duties over 6 places, the teachers written with initials as duty schedules often do.
const DUTY_TEACHERS = ['Nowak A.', 'Kowalski J.', 'Zieliński P.', 'Łada E.'];
function fortyDuties() {
  const lines = ['Dzień;Od;Do;Miejsce dyżuru;Pełna nazwa miejsca;Nauczyciel'];
  for (let i = 0; i < 40; i++) {
    const slot = Math.floor(i / 5);
    const start = `${String(8 + slot).padStart(2, '0')}:45`;
    const end = `${String(8 + slot).padStart(2, '0')}:55`;
    const place = i % 6;
    lines.push(`${i % 5};${start};${end};P${place};Korytarz ${place}, sala ${101 + place};${DUTY_TEACHERS[i % 4]}`);
  }
  // The morning duty beside Nowak Anna's 07:50 lesson, for the inspection table.
  lines[1] = `0;07:50;08:00;P0;Korytarz 0, sala 101;Nowak A.`;
  return csvFile('dyzury.csv', lines);
}

const previewOpen = (page) => page.$eval('#preview', (d) => d.open);

async function choose(page, input, file) {
  await clearNotice(page);
  await page.setInputFiles(`#${input}`, file);
}

async function chooseAndPreview(page, input, file) {
  await choose(page, input, file);
  await until(() => previewOpen(page), `the preview of ${file.name}`);
  await expectNotice(page, OPENED);
  assert.equal(await page.inputValue(`#${input}`), '', 'the file input is cleared');
}

async function accept(page, server) {
  const revision = storedDocument(server)?.revision ?? 0;
  await clearNotice(page);
  await page.click('#acceptImport');
  await until(async () => !(await previewOpen(page)), 'the preview to close');
  await until(async () => (await page.textContent('#notice')) !== '', 'the notice after acceptance');
  const notice = await page.textContent('#notice');
  if (notice === 'Import zapisano.') await until(() => storedDocument(server)?.revision === revision + 1, 'the save');
  return notice;
}

const previewTable = (page) => page.$eval('#previewBody', (area) => ({
  head: [...area.querySelectorAll('thead th')].map((th) => th.textContent),
  rows: [...area.querySelectorAll('tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent)),
  // The count line under the table area.
  text: area.nextElementSibling.textContent,
}));

const selectNames = (page, id) => page.$$eval(`#${id} option`, (options) => options.map((o) => o.value));

async function openWorkspace(browser, server) {
  const page = await browser.context.newPage();
  page.setDefaultTimeout(15000);
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error.message));
  await page.goto(`${server.base}/`);
  await until(async () => (await page.textContent('#saveState')) === 'Dane zapisane na komputerze', 'the start');
  await page.click('button[data-tab="imports"]');
  return page;
}

test('school plans: previews, acceptance per kind, inspection and data copies', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const page = await openWorkspace(browser, server);

  await t.test('refusals reach the notice line and open no preview', async () => {
    const base = { schema: 1, revision: 4, assignmentRules: 3, teachers: [], lessons: [], duties: [], absences: [], publications: {} };
    const cases = [
      ['duties before any lessons plan', 'dutyFile', csvFile('dyzury.csv', ['Dzień;Od;Do;Miejsce dyżuru;Nauczyciel', '0;08:45;08:55;Parter;Nowak A.']), 'Najpierw wgraj plan nauczycieli, a dopiero potem grafik dyżurów.'],
      ['a file of another format', 'lessonFile', { name: 'plan.txt', mimeType: 'text/plain', buffer: Buffer.from('x') }, 'Nieobsługiwany format pliku.'],
      ['an untouched CSV template', 'lessonFile', csvFile('szablon.csv', [LESSON_HEADER, ';;;;;;', ';;;;;;']), 'Nie odnaleziono wpisów do importu.'],
      ['a copy of schema 2', 'restore', jsonFile('kopia.json', { ...base, schema: 2 }), BAD_COPY],
      ['a copy without teachers', 'restore', jsonFile('kopia.json', { ...base, teachers: undefined }), BAD_COPY],
      ['a copy without publications', 'restore', jsonFile('kopia.json', { ...base, publications: undefined }), BAD_COPY],
      ['a copy whose publications are false', 'restore', jsonFile('kopia.json', { ...base, publications: false }), BAD_COPY],
      ['a copy whose publications are a list', 'restore', jsonFile('kopia.json', { ...base, publications: [] }), BAD_COPY],
      ['a copy whose drafts are a list', 'restore', jsonFile('kopia.json', { ...base, drafts: [] }), BAD_COPY],
      ['a copy whose sources are text', 'restore', jsonFile('kopia.json', { ...base, sources: 'plan.pdf' }), BAD_COPY],
      ['a copy whose room plan records are a number', 'restore', jsonFile('kopia.json', { ...base, roomPlan: { records: 5 } }), BAD_COPY],
      ['a copy whose rule version is text', 'restore', jsonFile('kopia.json', { ...base, assignmentRules: '3' }), BAD_COPY],
      ['a copy whose teachers are numbers', 'restore', jsonFile('kopia.json', { ...base, teachers: [1, 2] }), BAD_COPY],
      ['a copy whose lessons hold a text', 'restore', jsonFile('kopia.json', { ...base, lessons: ['x'] }), BAD_COPY],
      ['a copy that is a list', 'restore', jsonFile('kopia.json', [base]), BAD_COPY],
    ];
    for (const [name, input, file, message] of cases) {
      await choose(page, input, file);
      await expectNotice(page, message);
      assert.equal(await previewOpen(page), false, name);
      assert.equal(await page.inputValue(`#${input}`), '', `${name}: the input is cleared`);
    }
    await choose(page, 'restore', jsonFile('kopia.json', '{"schema": 1,'));
    await until(async () => (await page.textContent('#notice')) !== '', 'the JSON reader\'s message');
    assert.equal(await previewOpen(page), false);
    assert.equal(storedDocument(server), null, 'nothing was saved');
  });

  await t.test('a long plan previews its first 100 rows with Polish column labels', async () => {
    await chooseAndPreview(page, 'lessonFile', bigLessons());
    assert.equal(await page.textContent('#previewInfo'), `Odczytano 250 wpisów z pliku duzy-plan.csv. ${CLOSING}`);
    const table = await previewTable(page);
    assert.deepEqual(table.head, ['Nauczyciel', 'Dzień', 'Lekcja', 'Od', 'Do', 'Sala', 'Klasy']);
    assert.equal(table.rows.length, 100);
    assert.deepEqual(table.rows[0], ['Nauczyciel 00', 'Poniedziałek', '0', '08:00', '08:45', '100', '1a, 2b']);
    assert.match(table.text, /^Podgląd: 100 z 250 wpisów\.$/);
  });

  await t.test('cancelling changes nothing and says so', async () => {
    await clearNotice(page);
    await page.click('#cancelImport');
    await expectNotice(page, 'Anulowano import. Dane nie zostały zmienione.');
    assert.equal(await previewOpen(page), false);
    assert.equal(storedDocument(server), null);
  });

  await t.test('the same file chosen again is read again; Escape closes without a word', async () => {
    await chooseAndPreview(page, 'lessonFile', bigLessons());
    await page.keyboard.press('Escape');
    await until(async () => !(await previewOpen(page)), 'Escape to close the preview');
    assert.equal(await page.textContent('#notice'), OPENED);
    // Nothing waits any more: the accept button (out of sight now) does nothing.
    await page.$eval('#acceptImport', (b) => b.click());
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(storedDocument(server), null);
    assert.equal(await page.textContent('#notice'), OPENED);
  });

  await t.test('an accepted lessons plan replaces lessons and teachers', async () => {
    await chooseAndPreview(page, 'lessonFile', csvFile('lekcje.csv', SMALL_LESSONS));
    assert.equal(await page.textContent('#previewInfo'), `Odczytano 7 wpisów z pliku lekcje.csv. ${CLOSING}`);
    assert.match((await previewTable(page)).text, /^Podgląd: 7 z 7 wpisów\.$/);
    assert.equal(await accept(page, server), 'Import zapisano.');
    assert.equal(await page.getAttribute('#notice', 'class'), 'success');
    const S = storedDocument(server);
    assert.equal(S.revision, 1);
    assert.deepEqual(S.teachers, SMALL_TEACHERS);
    assert.equal(S.lessons.length, 7);
    assert.equal(S.sources.lessons, 'lekcje.csv');
    assert.equal(await page.textContent('#lessonSource'), 'lekcje.csv · 7 lekcji');
    for (const id of ['teacher', 'inspectTeacher', 'hoursTeacher']) assert.deepEqual(await selectNames(page, id), SMALL_TEACHERS);
  });

  await t.test('a duty schedule names its records and places, and keeps full place names', async () => {
    await chooseAndPreview(page, 'dutyFile', fortyDuties());
    assert.equal(await page.textContent('#previewInfo'), `Odczytano 40 wpisów · 6 miejsc z obsadą z pliku dyzury.csv. ${CLOSING}`);
    const table = await previewTable(page);
    assert.ok(table.head.includes('Miejsce dyżuru') && table.head.includes('Nauczyciel'), table.head.join());
    assert.ok(!table.head.includes('zoneLabel') && !table.head.includes('id'));
    const zoneColumn = table.head.indexOf('Miejsce dyżuru');
    assert.equal(table.rows[0][zoneColumn], 'Korytarz 0, sala 101');
    assert.equal(table.rows[0][table.head.indexOf('Nauczyciel')], 'Nowak Anna');
    assert.equal(await accept(page, server), 'Import zapisano.');
    const S = storedDocument(server);
    assert.equal(S.duties.length, 40);
    assert.ok(S.duties.every((d) => d.id.startsWith('duty:[')));
    assert.deepEqual(S.zones.P0, ['101']);
    assert.equal(S.sources.duties, 'dyzury.csv');
    assert.equal(await page.textContent('#dutySource'), 'dyzury.csv · 40 dyżurów');
  });

  await t.test('a room plan shows its file name without a count', async () => {
    await chooseAndPreview(page, 'roomFile', csvFile('sale.csv', ['Sala;Dzień;Nr lekcji;Klasy', '101;Poniedziałek;1;1a', '102;Wtorek;2;']));
    assert.deepEqual((await previewTable(page)).head, ['Sala', 'Dzień', 'Lekcja', 'Klasy']);
    assert.equal(await accept(page, server), 'Import zapisano.');
    assert.deepEqual(storedDocument(server).roomPlan, { records: [
      { room: '101', day: 0, lesson: 1, classes: ['1a'] },
      { room: '102', day: 1, lesson: 2, classes: [] },
    ] });
    assert.equal(await page.textContent('#roomSource'), 'sale.csv');
  });

  await t.test('the inspection table lists a teacher\'s day, the lesson before the duty at one start', async () => {
    await page.selectOption('#inspectTeacher', 'Nowak Anna');
    await page.selectOption('#inspectDay', '0');
    const rows = () => page.$$eval('#inspect tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(await rows(), [
      ['Rodzaj', 'Godziny', 'Sala / miejsce', 'Klasa'],
      ['Lekcja', '07:50–08:35', '101', '1a, 2b'],
      ['Dyżur', '07:50–08:00', 'Korytarz 0, sala 101', ''],
      ['Lekcja', '08:00–08:45', '101', '1a'],
      ['Dyżur', '12:45–12:55', 'Korytarz 2, sala 103', ''],
    ]);
    await page.selectOption('#inspectTeacher', 'Mazur Ola');
    assert.deepEqual(await rows(), [['Rodzaj', 'Godziny', 'Sala / miejsce', 'Klasa']]);
    await page.selectOption('#inspectDay', '4');
    assert.deepEqual(await rows(), [
      ['Rodzaj', 'Godziny', 'Sala / miejsce', 'Klasa'],
      ['Lekcja', '08:55–09:40', '107', '3b'],
    ]);
  });

  await t.test('a lessons plan without a duty teacher is refused at acceptance', async () => {
    await page.click('button[data-tab="absences"]');
    await page.selectOption('#teacher', 'Lis Adam');
    await page.fill('#from', MONDAY);
    await page.fill('#to', MONDAY);
    await page.click('#absenceForm button');
    await until(() => storedDocument(server).absences.length === 1, 'the absence to be saved');
    await page.click('button[data-tab="imports"]');
    const before = storedDocument(server);
    const lines = SMALL_LESSONS.filter((line) => !/^(Kowalski|Zieliński|Lis)/.test(line));
    await chooseAndPreview(page, 'lessonFile', csvFile('bez-dyzurnych.csv', lines));
    const names = [...new Set(before.duties.map((d) => d.teacher))].filter((n) => ['Kowalski Jan', 'Zieliński Piotr'].includes(n));
    assert.equal(await accept(page, server), `Plan nie zawiera nauczycieli z grafiku dyżurów: ${names.join(', ')}`);
    assert.equal(await page.getAttribute('#notice', 'class'), '');
    assert.deepEqual(storedDocument(server), before);
    assert.equal(await page.textContent('#lessonSource'), 'lekcje.csv · 7 lekcji');
    assert.deepEqual(await selectNames(page, 'teacher'), SMALL_TEACHERS);
  });

  await t.test('a lessons plan holding every duty teacher replaces the teachers completely', async () => {
    const lines = [...SMALL_LESSONS.filter((line) => !line.startsWith('Lis')), 'Nowy Karol;Czwartek;3;09:50;10:35;108;1b'];
    await chooseAndPreview(page, 'lessonFile', csvFile('nowe-lekcje.csv', lines));
    assert.equal(await accept(page, server), 'Import zapisano.');
    const teachers = ['Kowalski Jan', 'Łada Ewa', 'Mazur Ola', 'Nowak Anna', 'Nowy Karol', 'Zieliński Piotr'];
    assert.deepEqual(storedDocument(server).teachers, teachers);
    for (const id of ['teacher', 'inspectTeacher', 'hoursTeacher']) assert.deepEqual(await selectNames(page, id), teachers);
    assert.deepEqual(storedDocument(server).absences.map((a) => a.teacher), ['Lis Adam'], 'the absence stays stored');
  });

  let copyText;
  await t.test('a data copy holds the whole document, named with today\'s date', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#backup')]);
    const today = await page.evaluate(() => {
      const now = new Date();
      return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
    });
    assert.equal(download.suggestedFilename(), `Pelivo-kopia-${today}.json`);
    copyText = readFileSync(await download.path(), 'utf8');
    assert.ok(copyText.startsWith('{\n  "schema": 1,\n  "revision": '), copyText.slice(0, 40));
    const copy = JSON.parse(copyText);
    const onDisk = storedDocument(server);
    // The copy is the page's document: it may also hold a draft that viewing a date made.
    assert.deepEqual({ ...copy, drafts: {} }, { ...onDisk, drafts: {} });
  });

  await t.test('a restored copy keeps the current revision, gets missing keys and is migrated', async () => {
    const revision = storedDocument(server).revision;
    const copy = JSON.parse(copyText);
    copy.revision = 57;
    copy.assignmentRules = 2;
    copy.presence = [{ teacher: 'Nowak Anna' }, { teacher: 'Łada Ewa' }];
    copy.legacyPresence = [{ teacher: 'dawny wpis' }];
    for (const key of ['drafts', 'sources', 'zones', 'roomPlan']) delete copy[key];
    await chooseAndPreview(page, 'restore', jsonFile('stara-kopia.json', copy));
    assert.equal(await page.textContent('#previewInfo'), 'Przywracanie kopii zastąpi bieżące dane. Bieżącą kopię zapisz przed zatwierdzeniem.');
    assert.match((await previewTable(page)).text, new RegExp(`^Podgląd: ${copy.lessons.length} z ${copy.lessons.length} wpisów\\.$`));
    assert.equal(await accept(page, server), 'Import zapisano.');
    const S = storedDocument(server);
    assert.equal(S.revision, revision + 1);
    assert.equal(S.assignmentRules, 3);
    assert.equal('presence' in S, false);
    assert.deepEqual(S.legacyPresence, [{ teacher: 'dawny wpis' }, { teacher: 'Nowak Anna' }, { teacher: 'Łada Ewa' }]);
    assert.deepEqual(S.sources, { lessons: '', rooms: '', duties: '' });
    assert.deepEqual(S.zones, {});
    assert.deepEqual(S.roomPlan, { records: [] });
    assert.equal(typeof S.drafts, 'object');
    assert.equal(await page.textContent('#lessonSource'), `Nie wgrano planu nauczycieli · ${copy.lessons.length} lekcji`);
    assert.equal(await page.textContent('#roomSource'), 'Nie wgrano planu sal');
    assert.equal(await page.textContent('#dutySource'), 'Nie wgrano grafiku dyżurów · 40 dyżurów');
  });

  await t.test('drafts of a restored copy are rebuilt only under an older rule version', async () => {
    const base = JSON.parse(copyText);
    // Nowak Anna's Monday morning duty needs cover; the copy's stored draft for that day is empty.
    base.absences = [{ id: '00000000-0000-4000-8000-000000000000', teacher: 'Nowak Anna', from: MONDAY, to: MONDAY }];
    base.drafts = { [MONDAY]: [] };
    const segments = base.duties.filter((d) => d.teacher === 'Nowak Anna' && d.day === 0).length;
    assert.ok(segments > 0);
    for (const [rules, rows] of [[3, 0], [1, segments]]) {
      await chooseAndPreview(page, 'restore', jsonFile('kopia.json', { ...base, assignmentRules: rules }));
      assert.equal(await accept(page, server), 'Import zapisano.');
      const S = storedDocument(server);
      assert.equal(S.assignmentRules, 3);
      assert.equal(S.drafts[MONDAY].length, rows, `rule version ${rules}`);
      assert.deepEqual(S.sources, base.sources);
    }
  });

  await t.test('an import whose save the server refuses is rolled back and has to be chosen again', async () => {
    const onDisk = storedDocument(server);
    // Another window saved meanwhile, so this page's next save is stale.
    writeFileSync(path.join(server.dataDir, 'dane.json'), JSON.stringify({ ...onDisk, revision: onDisk.revision + 3 }));
    const roomSource = await page.textContent('#roomSource');
    await chooseAndPreview(page, 'roomFile', csvFile('inne-sale.csv', ['Sala;Dzień;Nr lekcji;Klasy', '201;Piątek;3;1b']));
    assert.equal(await accept(page, server), 'Dane zmieniono w innym oknie. Odśwież program.');
    assert.equal(await page.getAttribute('#notice', 'class'), '');
    assert.equal(await previewOpen(page), false);
    assert.equal(await page.textContent('#roomSource'), roomSource);
    assert.deepEqual(storedDocument(server).roomPlan, onDisk.roomPlan);
  });

  await t.test('screenshots of the plans tab and the preview', async () => {
    mkdirSync(SCREENSHOTS, { recursive: true });
    await page.screenshot({ path: path.join(SCREENSHOTS, 'plans-tab.png'), fullPage: true });
    await chooseAndPreview(page, 'lessonFile', bigLessons());
    await page.screenshot({ path: path.join(SCREENSHOTS, 'plans-preview.png') });
    await page.click('#cancelImport');
  });

  assert.deepEqual(page.pageErrors, []);
});

test('school plans: PDF progress, the DOCX template form and the narrow layout', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const page = await openWorkspace(browser, server);

  await t.test('while a PDF is read the notice names the page', async () => {
    const pdf = await PDFDocument.create();
    pdf.addPage([842, 595]);
    pdf.addPage([842, 595]);
    const file = { name: 'plan.pdf', mimeType: 'application/pdf', buffer: Buffer.from(await pdf.save()) };
    await page.evaluate(() => {
      window.noticesSeen = [];
      new MutationObserver(() => window.noticesSeen.push(document.getElementById('notice').textContent))
        .observe(document.getElementById('notice'), { childList: true, characterData: true, subtree: true });
    });
    await choose(page, 'lessonFile', file);
    const failure = 'Nie rozpoznano nazwy na stronie 1. Użyj PDF z indywidualnymi planami.';
    await until(async () => (await page.textContent('#notice')) === failure, 'the PDF reader to give up');
    const seen = await page.evaluate(() => window.noticesSeen);
    const shown = seen.filter((text, i) => text !== '' && text !== seen[i - 1]);
    assert.deepEqual(shown, ['Odczytuję plik…', 'Odczytuję stronę 1 z 2…', failure]);
    assert.equal(await previewOpen(page), false);
  });

  await t.test('a teachers\' plan printed to PDF is read page by page and imported', async () => {
    const file = { name: 'plan-nauczycieli.pdf', mimeType: 'application/pdf', buffer: Buffer.from(await teachersPlan(3, 5)) };
    await page.evaluate(() => { window.noticesSeen = []; });
    await chooseAndPreview(page, 'lessonFile', file);
    const seen = await page.evaluate(() => window.noticesSeen);
    assert.deepEqual(seen.filter((text, i) => text !== '' && text !== seen[i - 1]), [
      'Odczytuję plik…', 'Odczytuję stronę 1 z 3…', 'Odczytuję stronę 2 z 3…', 'Odczytuję stronę 3 z 3…', OPENED,
    ]);
    assert.equal(await page.textContent('#previewInfo'), `Odczytano 15 wpisów z pliku plan-nauczycieli.pdf. ${CLOSING}`);
    assert.equal(await accept(page, server), 'Import zapisano.');
    assert.equal(await page.textContent('#lessonSource'), 'plan-nauczycieli.pdf · 15 lekcji');
    assert.equal(storedDocument(server).teachers.length, 3);
  });

  await t.test('the template form refuses a number outside 1 to 100 by itself', async () => {
    for (const value of ['0', '101', '2.5', '']) {
      await page.fill('#templatePlaces', value);
      await clearNotice(page);
      // Sent past the field's own limits, which the browser would otherwise enforce first.
      await page.$eval('#templateForm', (form) => form.dispatchEvent(new Event('submit', { cancelable: true })));
      await expectNotice(page, 'Wybierz liczbę miejsc od 1 do 100.');
    }
  });

  await t.test('a valid number downloads the DOCX template', async () => {
    await page.fill('#templatePlaces', '3');
    await clearNotice(page);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#templateForm button')]);
    assert.equal(download.suggestedFilename(), 'Szablon-dyzurow-3-miejsc.docx');
    const bytes = readFileSync(await download.path());
    assert.equal(bytes.subarray(0, 2).toString(), 'PK');
    await expectNotice(page, 'Pobrano pusty szablon z 3 miejscami. Uzupełnij go w Wordzie i wczytaj zapisany DOCX.', true);
  });

  await t.test('the import cards stand side by side, and one under another at 700 px', async () => {
    const boxes = () => page.$$eval('.import-card', (cards) => cards.map((c) => c.getBoundingClientRect().toJSON()));
    const wide = await boxes();
    assert.equal(wide.length, 3);
    assert.ok(wide[0].top === wide[1].top && wide[1].top === wide[2].top, 'one row at 1400 px');
    assert.ok(wide[0].right <= wide[1].left && wide[1].right <= wide[2].left);
    await page.setViewportSize({ width: 700, height: 900 });
    const narrow = await boxes();
    assert.ok(narrow[0].bottom <= narrow[1].top && narrow[1].bottom <= narrow[2].top, 'stacked at 700 px');
    assert.ok(narrow.every((box) => box.left === narrow[0].left));
    mkdirSync(SCREENSHOTS, { recursive: true });
    await page.screenshot({ path: path.join(SCREENSHOTS, 'plans-tab-700.png'), fullPage: true });
    await chooseAndPreview(page, 'roomFile', csvFile('sale.csv', ['Sala;Dzień;Nr lekcji;Klasy', '101;Poniedziałek;1;1a 2b', '102;Wtorek;2;']));
    await page.screenshot({ path: path.join(SCREENSHOTS, 'plans-preview-700.png') });
    await page.click('#cancelImport');
  });

  assert.deepEqual(page.pageErrors, []);
});
