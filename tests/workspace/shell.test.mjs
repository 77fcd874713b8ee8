// The workspace shell in a real page against the real server: the first load, the page skeleton,
// tabs, the start-up migration, saving through the change step, rollback after a refused save,
// a redraw that fails after an accepted save, values with markup characters, and screenshots.
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { startServer, root } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import {
  A, B, C, MONDAY, smallSchool, postDocument, boardRows,
} from './board-school.mjs';
import { storedDocument, until, openWorkspace, showDate, clearNotice, expectNotice } from '../support/workspace.mjs';

const TABS = [
  ['plan', 'Zastępstwa.', '01 \u00a0 Tablica zastępstw'],
  ['absences', 'Nieobecności.', '02 \u00a0 Nieobecności'],
  ['imports', 'Plany szkoły.', '03 \u00a0 Plany szkoły'],
  ['history', 'Wydane plany.', '04 \u00a0 Wydane plany'],
  ['workload', 'Obciążenie.', '05 \u00a0 Obciążenie'],
];

const visibleTabs = (page) => page.$$eval('section.tab', (all) => all.filter((s) => !s.hidden).map((s) => s.id));

async function pngSize(response) {
  const bytes = Buffer.from(await response.arrayBuffer());
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20), colorType: bytes[25] };
}

test('first load on a new data directory', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });

  await t.test('before the module runs, the page shows its starting state', async () => {
    const page = await browser.context.newPage();
    await page.route('**/app.js*', (route) => route.abort());
    await page.goto(`${server.base}/`);
    assert.deepEqual(await visibleTabs(page), ['plan']);
    assert.deepEqual(await page.$$eval('nav button.active', (b) => b.map((x) => x.dataset.tab)), ['plan']);
    assert.equal(await page.textContent('#heading'), 'Zastępstwa.');
    assert.equal(await page.textContent('#saveState'), 'Wczytywanie…');
    assert.equal(await page.isHidden('#empty'), true);
    await page.close();
  });

  const page = await openWorkspace(browser.context, server);

  await t.test('fixed texts, head links and the finished start', async () => {
    assert.equal(await page.title(), 'Pelivo • Zastępstwa');
    assert.equal(await page.getAttribute('html', 'lang'), 'pl');
    const links = await page.$$eval('head link', (all) => all.map((l) => [l.rel, l.getAttribute('href'), l.type, l.getAttribute('sizes')]));
    assert.deepEqual(links, [
      ['icon', '/pelivo.ico?v=2', 'image/x-icon', null],
      ['icon', '/icon-192.png?v=2', 'image/png', '192x192'],
      ['apple-touch-icon', '/icon-192.png', '', null],
      ['manifest', '/manifest.webmanifest', '', null],
      ['stylesheet', 'style.css?v=0.3.1', '', null],
    ]);
    assert.equal(await page.getAttribute('meta[name="theme-color"]', 'content'), '#172842');
    assert.deepEqual(await page.$$eval('nav button', (b) => b.map((x) => x.textContent)), TABS.map(([, , label]) => label));
    assert.equal(await page.textContent('#saveState'), 'Dane zapisane na komputerze');
    assert.equal(await page.textContent('.corner'), 'Działa lokalnie na tym komputerzeDane zapisane na komputerze');
    assert.equal(await page.textContent('footer'), 'Pelivo • Zastępstwa\u00a0/\u00a0Wersja 0.3.1 · Dane pozostają na tym komputerze');
    assert.equal(await page.textContent('.edition'), '\n      DZIENNIK ORGANIZACYJNY\n      NAUCZYCIELE / DYŻURY / ZASTĘPSTWA\n    ');
    assert.equal(await page.textContent('#notice'), '');
    assert.equal(await page.isHidden('#notice'), true, 'an empty notice takes no space');
    assert.equal(await page.getAttribute('#teacherMenu', 'popover'), 'auto');
    assert.equal(await page.getAttribute('#printFrame', 'title'), 'Podgląd wydruku');
    assert.equal(await page.getAttribute('#teacherOptions', 'role'), 'listbox');
    assert.equal(await page.getAttribute('#teacherSearch', 'placeholder'), 'Szukaj nauczyciela…');
    assert.equal(await page.inputValue('#date'), await page.evaluate(() => {
      const n = new Date();
      return `${n.getFullYear()}-${String(n.getMonth() + 1).padStart(2, '0')}-${String(n.getDate()).padStart(2, '0')}`;
    }));
    assert.deepEqual(await page.$$eval('#inspectDay option', (o) => o.map((x) => [x.value, x.textContent])),
      [['0', 'Poniedziałek'], ['1', 'Wtorek'], ['2', 'Środa'], ['3', 'Czwartek'], ['4', 'Piątek']]);
    assert.equal(await page.textContent('#empty'), 'Zacznij od zakładki „Plany szkoły”: wgraj plan nauczycieli, plan sal i grafik dyżurów.');
    assert.equal(await page.textContent('#version'), 'Plan roboczy');
    assert.equal(await page.textContent('#historyRows'), 'Nie wydano jeszcze żadnego planu.');
    assert.equal(storedDocument(server), null, 'looking saves nothing');
  });

  await t.test('tabs show one section, mark their button and set the heading', async () => {
    for (const [name, heading] of [...TABS.slice(1), TABS[0]]) {
      await page.click(`nav [data-tab="${name}"]`);
      assert.deepEqual(await visibleTabs(page), [name]);
      assert.deepEqual(await page.$$eval('nav button.active', (b) => b.map((x) => x.dataset.tab)), [name]);
      assert.equal(await page.textContent('#heading'), heading);
    }
    assert.equal(storedDocument(server), null, 'switching tabs saves nothing');
  });

  await t.test('manifest and icons', async () => {
    const manifest = await (await fetch(`${server.base}/manifest.webmanifest`)).json();
    assert.deepEqual(manifest, {
      name: 'Pelivo — zastępstwa nauczycieli', short_name: 'Pelivo', start_url: '/', display: 'standalone',
      theme_color: '#172842', background_color: '#f4f3ee',
      icons: [{ src: '/icon-192.png', sizes: '192x192', type: 'image/png' }],
    });
    for (const [file, size] of [['icon-192.png', 192], ['icon-48.png', 48], ['icon-32.png', 32], ['pelivo-icon.png', 1024]]) {
      assert.deepEqual(await pngSize(await fetch(`${server.base}/${file}`)), { width: size, height: size, colorType: 6 }, file);
    }
    const ico = Buffer.from(await (await fetch(`${server.base}/pelivo.ico`)).arrayBuffer());
    assert.deepEqual([ico.readUInt16LE(0), ico.readUInt16LE(2)], [0, 1]);
    const sizes = [];
    for (let i = 0; i < ico.readUInt16LE(4); i += 1) {
      const entry = 6 + 16 * i;
      const at = ico.readUInt32LE(entry + 12);
      assert.equal(ico.readUInt16LE(entry + 6), 32, 'bits per pixel');
      assert.equal(ico.toString('latin1', at + 1, at + 4), 'PNG');
      sizes.push(ico.readUInt32BE(at + 16));
    }
    assert.deepEqual(sizes, [16, 20, 24, 32, 40, 48, 64, 96, 128, 256]);
  });

  await t.test('the first change is sent with revision 1', async () => {
    await page.click('nav [data-tab="history"]');
    assert.equal(await page.inputValue('#schoolName'), '', 'no school name by default');
    await page.fill('#schoolName', '  Szkoła Podstawowa nr 7  ');
    await clearNotice(page);
    await page.click('#schoolForm button');
    await expectNotice(page, 'Zapisano nazwę szkoły na wydrukach.', true);
    await until(async () => (await page.textContent('#saveState')) === 'Zapisano na komputerze', 'the save');
    const saved = storedDocument(server);
    assert.equal(saved.revision, 1);
    assert.equal(saved.schoolName, 'Szkoła Podstawowa nr 7');
    assert.equal(await page.isVisible('#notice'), true);
  });

  assert.deepEqual(page.errors, []);
});

test('a document of older rules is migrated and saved once at start', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const staleRow = { key: `${MONDAY}|duty:gone`, teacher: B, manual: true, override: false, reason: 'Wybór ręczny' };
  await postDocument(server, smallSchool({
    extra: {
      revision: 1, assignmentRules: 2,
      presence: [{ who: 1 }, { who: 2 }, { who: 3 }], legacyPresence: [{ who: 0 }],
      drafts: { [MONDAY]: [staleRow] },
    },
  }));
  const page = await openWorkspace(browser.context, server);
  await until(async () => (await page.textContent('#saveState')) === 'Dane zapisane na komputerze', 'the finished start');
  const saved = storedDocument(server);
  assert.equal(saved.revision, 2);
  assert.equal(saved.assignmentRules, 3);
  assert.equal('presence' in saved, false);
  assert.deepEqual(saved.legacyPresence, [{ who: 0 }, { who: 1 }, { who: 2 }, { who: 3 }]);
  assert.deepEqual(saved.drafts[MONDAY].map((r) => [r.zone, r.teacher]), [['P', B], ['Q', C]], 'the stored draft was rebuilt');
  assert.deepEqual(page.errors, []);
});

test('saving: a second page, a busy save, a failing redraw', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, smallSchool({ extra: { revision: 1 } }));
  const first = await openWorkspace(browser.context, server, MONDAY);
  const second = await openWorkspace(browser.context, server, MONDAY);

  await t.test('looking at a date keeps its draft in memory only', async () => {
    assert.deepEqual(storedDocument(server).drafts, {});
  });

  await t.test('a save refused as stale rolls the document back and refills the selects', async () => {
    // The first page saves; the second still holds revision 1.
    await first.click('#auto');
    await until(() => storedDocument(server).revision === 2, 'the first page to save');
    assert.ok(MONDAY in storedDocument(server).drafts, 'the viewed draft went with that save');

    const rowsBefore = await boardRows(second);
    // A restored copy with other teachers refills the selects inside its change step.
    const copy = { ...smallSchool(), teachers: ['Inna Osoba'], lessons: [], duties: [] };
    await second.setInputFiles('#restore', { name: 'kopia.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(copy)) });
    await until(() => second.$eval('#preview', (d) => d.open), 'the import preview');
    await clearNotice(second);
    await second.click('#acceptImport');
    await expectNotice(second, 'Dane zmieniono w innym oknie. Odśwież program.', false);
    assert.equal(await second.textContent('#saveState'), 'Błąd zapisu — odśwież po wykonaniu kopii');
    assert.deepEqual(await second.$$eval('#teacher option', (o) => o.map((x) => x.value)), smallSchool().teachers);
    assert.deepEqual(await boardRows(second), rowsBefore);

    // Every later save of the stale page is refused the same way, and leaves the row as it was.
    await second.click('[data-pick="0"]');
    await clearNotice(second);
    await second.click(`#teacherOptions [data-teacher="${C}"]`);
    await expectNotice(second, 'Dane zmieniono w innym oknie. Odśwież program.', false);
    assert.deepEqual(await boardRows(second), rowsBefore);
    assert.equal(storedDocument(server).revision, 2);
  });

  await t.test('a second change while a save is in flight is refused; the first completes', async () => {
    const before = storedDocument(server).revision;
    await clearNotice(first);
    await first.evaluate(() => { const auto = document.getElementById('auto'); auto.click(); auto.click(); });
    await expectNotice(first, 'Trwa zapisywanie danych. Spróbuj ponownie.', false);
    await until(() => storedDocument(server).revision === before + 1, 'the first save');
    await until(async () => (await first.textContent('#saveState')) === 'Zapisano na komputerze', 'its answer');
    assert.equal(storedDocument(server).revision, before + 1, 'the refused change sent nothing');
    assert.equal(await first.textContent('#notice'), 'Trwa zapisywanie danych. Spróbuj ponownie.');
  });

  await t.test('a redraw failing after an accepted save keeps the saved document', async () => {
    const before = storedDocument(server).revision;
    const history = await first.$eval('#historyRows', (list) => list.outerHTML);
    await first.evaluate(() => document.getElementById('historyRows').remove());
    await clearNotice(first);
    await first.click('[data-pick="0"]');
    await first.click(`#teacherOptions [data-teacher="${C}"]`);
    await until(() => storedDocument(server).revision === before + 1, 'the save');
    await until(async () => /innerHTML/.test(await first.textContent('#notice')), 'the failure in the notice');
    assert.equal(await first.getAttribute('#notice', 'class'), '');
    assert.equal(await first.textContent('#saveState'), 'Zapisano na komputerze');
    // The other areas were drawn all the same.
    assert.equal((await boardRows(first))[0].cells[3], `${C}▾`);

    await first.$eval('#history .card', (card, markup) => card.insertAdjacentHTML('beforeend', markup), history);
    await clearNotice(first);
    await first.click('#auto');
    await expectNotice(first, 'Przydziały dobrano automatycznie. Sprawdź dyżury do wyjaśnienia.', true);
    await until(() => storedDocument(server).revision === before + 2, 'the next save, not refused as stale');
    await until(async () => (await boardRows(first))[0].cells[3] === `${B}▾`, 'the fresh assignment on the board');
  });

  assert.deepEqual(first.errors, []);
  assert.deepEqual(second.errors, []);
});

test('values with markup characters are shown as text', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const evilTeacher = '<img src=x onerror="window.__pwned=1">';
  const evilLabel = '<script>window.__pwned=2</script>&amp; "Hol" \'A\'';
  const evilSchool = '"><svg onload="window.__pwned=3">';
  await postDocument(server, smallSchool({ names: { [A]: evilTeacher }, pLabel: evilLabel, extra: { revision: 1, schoolName: evilSchool } }));
  const page = await openWorkspace(browser.context, server, MONDAY);

  const rows = await boardRows(page);
  assert.deepEqual(rows[0].cells.slice(1, 3), [evilLabel, evilTeacher]);
  await page.click('[data-pick="0"]');
  assert.equal(await page.textContent('#teacherMenuTitle'), `Zastępca · 09:40–09:50 · ${evilLabel}`);
  await page.keyboard.press('Escape');
  await page.click('#publish');
  await until(() => page.$eval('#printDialog', (d) => d.open), 'the print preview');
  const frame = page.frameLocator('#printFrame');
  assert.equal(await frame.locator('p').first().textContent(), evilSchool);
  assert.equal(await frame.locator('tbody tr td').nth(1).textContent(), evilLabel);
  assert.equal(await frame.locator('tbody tr td').nth(2).textContent(), evilTeacher);
  assert.equal(await frame.locator('img, script, svg').count(), 0);
  await page.click('#closePrint');
  await page.click('nav [data-tab="history"]');
  assert.equal(await page.inputValue('#schoolName'), evilSchool);
  await page.click('nav [data-tab="workload"]');
  assert.ok((await page.$$eval('#workloadRows td:first-child', (cells) => cells.map((c) => c.textContent))).includes(evilTeacher));
  assert.ok((await page.$$eval('#workloadChart text', (texts) => texts.map((t) => t.textContent))).includes(evilTeacher));
  assert.equal(await page.locator('main img, main svg:not(.workload-chart), main script, .workload-chart svg').count(), 0);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.deepEqual(page.errors, []);
});

test('screenshots of every tab, wide and narrow', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, smallSchool({ extra: { revision: 1, schoolName: 'Szkoła Podstawowa nr 7 w Lublinie' } }));
  const page = await openWorkspace(browser.context, server, MONDAY);
  await page.click('#publish');
  await until(() => page.$eval('#printDialog', (d) => d.open), 'the print preview');
  const folder = path.join(root, 'build', 'screenshots');
  mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: path.join(folder, 'print-1400.png') });
  await page.click('#closePrint');
  await showDate(page, '2027-01-07');
  for (const width of [1400, 700]) {
    await page.setViewportSize({ width, height: 900 });
    for (const [name] of TABS) {
      await page.click(`nav [data-tab="${name}"]`);
      await page.screenshot({ path: path.join(folder, `${name}-${width}.png`) });
    }
    await page.click('nav [data-tab="plan"]');
    await page.click('[data-pick="1"]');
    await page.screenshot({ path: path.join(folder, `picker-${width}.png`) });
    await page.keyboard.press('Escape');
  }
  assert.deepEqual(page.errors, []);
});
