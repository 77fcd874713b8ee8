// The substitution board in a real page against the real server: what each kind of day shows,
// date navigation, the teacher picker (search, groups, keyboard ring, position, closing), hand
// choices with their warnings, clearing, and the automatic assignment.
import test from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import {
  A, B, C, D, X, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, SATURDAY, P_LABEL, smallSchool, postDocument, dutyRecord, boardRows,
} from './board-school.mjs';
import { storedDocument, until, untilSaved, openWorkspace, showDate, clearNotice, expectNotice } from '../support/workspace.mjs';

const FREE = 'W szkole, bez kolizji';
const NONE = '— Wybierz nauczyciela —▾';
const NO_DUTIES = 'Brak dyżurów wymagających zastępstw w wybranym dniu.';

const texts = (page, selector) => page.$$eval(selector, (all) => all.map((e) => e.textContent));

const optionGroups = (page) => page.$$eval('#teacherOptions [role="group"]', (groups) => groups.map((g) => ({
  label: g.querySelector('.teacher-group-label').textContent,
  labelClass: g.querySelector('.teacher-group-label').className,
  options: [...g.querySelectorAll('button')].map((b) => [b.dataset.teacher, b.getAttribute('aria-selected'), b.className]),
  none: g.querySelector('.no-choice')?.textContent ?? null,
})));

async function search(page, text) {
  await page.fill('#teacherSearch', text);
  return (await optionGroups(page)).map((g) => [g.label, g.options.map(([name]) => name), g.none]);
}

test('the board of each kind of day', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, smallSchool({ extra: { revision: 1 } }));
  const page = await openWorkspace(browser.context, server);

  const days = [
    {
      date: MONDAY, title: 'Poniedziałek, 4.01.2027', stats: ['2', '2', '0'],
      labels: ['Nieobecni nauczyciele', 'Przydzielone zastępstwa', 'Dyżurów do wyjaśnienia'],
      rows: [
        { className: '', cells: ['09:40 – 09:50', P_LABEL, A, `${B}▾`, FREE], button: 'teacher-select', reasonClass: 'reason' },
        { className: '', cells: ['10:35 – 10:45', 'Q', X, `${C}▾`, FREE], button: 'teacher-select', reasonClass: 'reason' },
      ],
      errors: [],
    },
    {
      date: TUESDAY, title: 'Wtorek, 5.01.2027', stats: ['1', '0', '1'],
      labels: ['Nieobecny nauczyciel', 'Przydzielonych zastępstw', 'Dyżur do wyjaśnienia'],
      rows: [{ className: 'missing', cells: ['09:40 – 09:50', P_LABEL, A, NONE, 'Brak dostępnego nauczyciela'], button: 'teacher-select', reasonClass: 'reason' }],
      errors: ['1 dyżur wymaga uzupełnienia lub ponownego wyboru zastępcy.'],
    },
    {
      date: WEDNESDAY, title: 'Środa, 6.01.2027', stats: ['1', '0', '0'], rows: [], empty: NO_DUTIES, errors: [],
      labels: ['Nieobecny nauczyciel', 'Przydzielonych zastępstw', 'Dyżurów do wyjaśnienia'],
    },
    {
      date: SATURDAY, title: 'Dzień wolny, 9.01.2027', stats: ['0', '0', '0'], rows: [], empty: NO_DUTIES, errors: [],
      labels: ['Nieobecnych nauczycieli', 'Przydzielonych zastępstw', 'Dyżurów do wyjaśnienia'],
    },
  ];
  for (const day of days) {
    await t.test(day.date, async () => {
      await showDate(page, day.date);
      assert.equal(await page.textContent('#dayTitle'), day.title);
      assert.deepEqual(await texts(page, '#stats strong'), day.stats);
      assert.deepEqual(await texts(page, '#stats span'), day.labels);
      assert.equal(await page.textContent('#version'), 'Plan roboczy');
      assert.equal(await page.textContent('#planStatus'), 'Sprawdź przydziały, następnie wydaj plan do druku.');
      assert.deepEqual(await boardRows(page), day.rows);
      assert.equal(await page.isHidden('#empty'), !day.empty);
      if (day.empty) assert.equal(await page.textContent('#empty'), day.empty);
      assert.deepEqual(await texts(page, '#errors .error'), day.errors);
    });
  }

  await t.test('substitute buttons tell what they open', async () => {
    await showDate(page, MONDAY);
    const attributes = await page.$$eval('#rows button', (all) => all.map((b) => [
      b.dataset.pick, b.getAttribute('aria-haspopup'), b.getAttribute('aria-expanded'), b.getAttribute('aria-label'),
      b.querySelector('[aria-hidden="true"]').textContent,
    ]));
    assert.deepEqual(attributes, [
      ['0', 'listbox', 'false', `Zastępca 09:40 P: ${B}`, '▾'],
      ['1', 'listbox', 'false', `Zastępca 10:35 Q: ${C}`, '▾'],
    ]);
  });

  await t.test('date navigation moves by calendar days and never saves', async () => {
    const cases = [
      [MONDAY, '#next', TUESDAY],
      [MONDAY, '#prev', '2027-01-03'],
      ['2027-01-31', '#next', '2027-02-01'],
      ['2028-03-01', '#prev', '2028-02-29'],
      ['2027-03-28', '#next', '2027-03-29'],
    ];
    for (const [from, button, to] of cases) {
      await showDate(page, from);
      await page.click(button);
      assert.equal(await page.inputValue('#date'), to, `${from} ${button}`);
    }
    await showDate(page, '');
    const today = await page.evaluate(() => new Date(new Date().setHours(12)).toLocaleDateString('pl-PL'));
    assert.match(await page.textContent('#dayTitle'), new RegExp(`, ${today.replace(/\./g, '\\.')}$`), 'an empty field shows today');
    assert.equal(storedDocument(server).revision, 1);
    assert.deepEqual(storedDocument(server).drafts, {});
  });

  assert.deepEqual(page.errors, []);
});

test('the teacher picker', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, smallSchool({ extra: { revision: 1 } }));
  const page = await openWorkspace(browser.context, server, THURSDAY);
  const isOpen = () => page.$eval('#teacherMenu', (m) => m.matches(':popover-open'));
  const expanded = () => page.$$eval('#rows button', (all) => all.map((b) => b.getAttribute('aria-expanded')));

  await t.test('opening shows the title, both groups and the focused search field', async () => {
    assert.deepEqual((await boardRows(page)).map((r) => r.cells[3]), [`${B}▾`, `${D}▾`]);
    await page.click('[data-pick="0"] span');
    assert.equal(await isOpen(), true);
    assert.equal(await page.textContent('#teacherMenuTitle'), `Zastępca · 09:40–09:50 · ${P_LABEL}`);
    assert.deepEqual(await expanded(), ['true', 'false']);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'teacherSearch');
    assert.deepEqual(await optionGroups(page), [
      { label: 'Dostępni (1)', labelClass: 'teacher-group-label', none: null, options: [[B, 'true', 'teacher-option']] },
      {
        label: 'Niedostępni — możesz wybrać ręcznie (3)', labelClass: 'teacher-group-label unavailable', none: null,
        options: [[C, 'false', 'teacher-option unavailable'], [D, 'false', 'teacher-option unavailable'], [X, 'false', 'teacher-option unavailable']],
      },
    ]);
    assert.deepEqual(await texts(page, '#teacherOptions button small:not(.teacher-load)'), [
      FREE, 'Brak lekcji w tym dniu', 'Inne zastępstwo dyżuru: S 09:45–09:55',
      'Nieobecność w tym dniu · Brak lekcji w tym dniu · Planowy dyżur: S 09:45–09:55',
    ]);
    assert.deepEqual(await page.$eval('#teacherOptions > button:last-child', (b) => [b.textContent, b.className, b.dataset.teacher]),
      ['Usuń przydział', 'teacher-option clear-choice', '']);
  });

  await t.test('search lower-cases by Polish rules and keeps both groups', async () => {
    const cases = [
      ['ŁUC', [['Dostępni (1)', [B], null], ['Niedostępni — możesz wybrać ręcznie (0)', [], 'Brak osób.']]],
      ['  żan ', [['Dostępni (0)', [], 'Brak osób.'], ['Niedostępni — możesz wybrać ręcznie (1)', [C], null]]],
      ['DUDEK', [['Dostępni (0)', [], 'Brak osób.'], ['Niedostępni — możesz wybrać ręcznie (1)', [D], null]]],
      ['ola', [['Dostępni (0)', [], 'Brak osób.'], ['Niedostępni — możesz wybrać ręcznie (1)', [D], null]]],
      ['a', [['Dostępni (1)', [B], null], ['Niedostępni — możesz wybrać ręcznie (3)', [C, D, X], null]]],
      ['nikt taki', [['Dostępni (0)', [], 'Brak osób.'], ['Niedostępni — możesz wybrać ręcznie (0)', [], 'Brak osób.']]],
    ];
    for (const [text, expected] of cases) assert.deepEqual(await search(page, text), expected, text);
    assert.equal(await page.textContent('#teacherOptions > button:last-child'), 'Usuń przydział');
    await search(page, '');
  });

  await t.test('arrow keys, Home and End move around a ring of the options', async () => {
    await page.focus(`#teacherOptions [data-teacher="${B}"]`);
    const focused = () => page.evaluate(() => document.activeElement.dataset.teacher);
    const steps = [
      ['ArrowUp', ''], ['ArrowDown', B], ['ArrowDown', C], ['End', ''], ['Home', B], ['ArrowUp', ''],
      ['ArrowUp', X], ['ArrowDown', ''],
    ];
    for (const [key, expected] of steps) {
      await page.keyboard.press(key);
      assert.equal(await focused(), expected, key);
    }
  });

  await t.test('Escape and the close button shut it and reset every row', async () => {
    await page.keyboard.press('Escape');
    assert.equal(await isOpen(), false);
    await page.click('[data-pick="0"]');
    await page.keyboard.type('bą');
    await page.keyboard.press('Escape');
    assert.equal(await isOpen(), false);
    assert.deepEqual(await expanded(), ['false', 'false']);
    await page.click('[data-pick="1"]');
    assert.deepEqual(await expanded(), ['false', 'true']);
    await page.click('#closeTeacherMenu');
    assert.equal(await isOpen(), false);
    assert.deepEqual(await expanded(), ['false', 'false']);
  });

  await t.test('a hand choice of a teacher already covering an overlapping row', async () => {
    await page.click('[data-pick="0"]');
    await clearNotice(page);
    await page.click(`#teacherOptions [data-teacher="${D}"] small`);
    await expectNotice(page, 'Zapisano ręczny przydział mimo wskazanej niedostępności.', false);
    assert.equal(await isOpen(), false);
    await untilSaved(page, server, 2);
    const saved = storedDocument(server).drafts[THURSDAY];
    assert.deepEqual(saved.map((r) => [r.zone, r.teacher, r.manual, r.override]), [['P', D, true, true], ['S', D, false, false]]);
    const overP = 'Wybór ręczny mimo niedostępności: Inne zastępstwo dyżuru: P 09:40–09:50';
    const overS = 'Wybór ręczny mimo niedostępności: Inne zastępstwo dyżuru: S 09:45–09:55';
    assert.deepEqual(await boardRows(page), [
      { className: 'manual-unavailable', cells: ['09:40 – 09:50', P_LABEL, A, `${D}▾`, overS], button: 'teacher-select unavailable', reasonClass: 'reason unavailable' },
      { className: 'manual-unavailable', cells: ['09:45 – 09:55', 'S', X, `${D}▾`, overP], button: 'teacher-select unavailable', reasonClass: 'reason unavailable' },
    ]);
    assert.deepEqual(await texts(page, '#errors .error'), ['1 dyżur wymaga uzupełnienia lub ponownego wyboru zastępcy.']);
    assert.deepEqual(await page.$$eval('#errors .manual-warning', (all) => all.map((w) => [w.querySelector('strong').textContent, w.innerText.split('\n')[1]])), [
      [`09:40 ${P_LABEL} · ${D}`, 'Przydział mimo niedostępności: Inne zastępstwo dyżuru: S 09:45–09:55'],
      [`09:45 S · ${D}`, 'Przydział mimo niedostępności: Inne zastępstwo dyżuru: P 09:40–09:50'],
    ]);
    assert.deepEqual(await texts(page, '#stats strong'), ['2', '2', '0']);
  });

  await t.test('clearing a row leaves it to be sorted out', async () => {
    await page.click('[data-pick="1"]');
    await clearNotice(page);
    await page.click('#teacherOptions .clear-choice');
    await expectNotice(page, 'Zapisano wybór zastępcy.', true);
    await untilSaved(page, server, 3);
    const rows = await boardRows(page);
    assert.deepEqual(rows[1], { className: 'missing', cells: ['09:45 – 09:55', 'S', X, NONE, 'Do wyjaśnienia'], button: 'teacher-select', reasonClass: 'reason' });
    assert.equal(rows[0].className, '', 'Dudek is free for P again');
    assert.deepEqual(await texts(page, '#stats strong'), ['2', '1', '1']);
    assert.deepEqual(await texts(page, '#errors .error'), ['1 dyżur wymaga uzupełnienia lub ponownego wyboru zastępcy.']);
    assert.deepEqual(await texts(page, '#errors .manual-warning'), []);
  });

  await t.test('the automatic assignment drops the hand choices of that date only', async () => {
    await showDate(page, MONDAY);
    await page.click('[data-pick="0"]');
    await page.click(`#teacherOptions [data-teacher="${B}"]`);
    await untilSaved(page, server, 4);
    await showDate(page, THURSDAY);
    await clearNotice(page);
    await page.click('#auto');
    await expectNotice(page, 'Przydziały dobrano automatycznie. Sprawdź dyżury do wyjaśnienia.', true);
    await untilSaved(page, server, 5);
    const drafts = storedDocument(server).drafts;
    assert.deepEqual(drafts[THURSDAY].map((r) => [r.teacher, r.manual]), [[B, false], [D, false]]);
    assert.deepEqual(drafts[MONDAY].map((r) => [r.teacher, r.manual, r.reason]), [[B, true, 'Wybór ręczny'], [C, false, FREE]]);
    assert.deepEqual((await boardRows(page)).map((r) => r.cells[3]), [`${B}▾`, `${D}▾`]);
  });

  await t.test('a row whose duty vanished meanwhile is refused', async () => {
    await page.click('[data-pick="0"]');
    // Another change takes the absence away while the picker is open.
    await page.evaluate(() => { document.getElementById('date').value = '2027-01-08'; });
    await clearNotice(page);
    await page.click(`#teacherOptions [data-teacher="${B}"]`);
    await expectNotice(page, 'Ten dyżur zmienił się. Otwórz listę ponownie.', false);
    assert.equal(storedDocument(server).revision, 5);
  });

  await t.test('placement: below the button, above near the bottom, inset in a narrow window', async () => {
    const place = async () => page.evaluate(() => {
      const menu = document.getElementById('teacherMenu').getBoundingClientRect();
      return { left: menu.left, top: menu.top, width: menu.width, height: menu.height, bottom: menu.bottom };
    });
    const anchor = (i) => page.$eval(`[data-pick="${i}"]`, (b) => b.getBoundingClientRect().toJSON());
    await showDate(page, THURSDAY);

    await page.setViewportSize({ width: 1400, height: 1200 });
    await page.click('[data-pick="0"]');
    let button = await anchor(0);
    let menu = await place();
    assert.equal(menu.width, 540);
    assert.equal(Math.round(menu.left), Math.round(button.left));
    assert.equal(Math.round(menu.top), Math.round(button.bottom + 6));
    await page.keyboard.press('Escape');

    await page.setViewportSize({ width: 500, height: 900 });
    await page.$eval('[data-pick="1"]', (b) => b.scrollIntoView({ block: 'end' }));
    await page.click('[data-pick="1"]');
    button = await anchor(1);
    menu = await place();
    assert.equal(menu.width, 476);
    assert.equal(menu.left, 12);
    assert.ok(menu.bottom <= button.top - 5.5, 'opens above a button near the bottom');
    assert.ok(menu.top >= 12);
    await page.keyboard.press('Escape');
    await page.setViewportSize({ width: 1400, height: 900 });
  });

  assert.deepEqual(page.errors, []);
});

test('a stored row whose duty is gone, and a school without a duty schedule', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const stale = {
    ...dutyRecord(0, '11:30', '11:40', 'Z', A), key: `${MONDAY}|duty:usunięty`, date: MONDAY,
    original: A, teacher: B, manual: true, override: false, reason: 'Wybór ręczny',
  };
  await postDocument(server, smallSchool({ extra: { revision: 1, drafts: { [MONDAY]: [stale] } } }));
  const page = await openWorkspace(browser.context, server, MONDAY);

  await t.test('it is listed as stored and every real duty counts as missing', async () => {
    assert.deepEqual((await boardRows(page)).map((r) => [r.className, r.cells]),
      [['', ['11:30 – 11:40', 'Z', A, `${B}▾`, 'Wybór ręczny']]]);
    assert.deepEqual(await texts(page, '#errors .error'), ['2 dyżury wymagają uzupełnienia lub ponownego wyboru zastępcy.']);
  });

  await t.test('its picker offers nobody from another row; the automatic assignment replaces it', async () => {
    await page.click('[data-pick="0"]');
    assert.equal(await page.$eval('#teacherOptions', (list) => list.children.length), 0);
    await page.keyboard.press('Escape');
    await clearNotice(page);
    await page.click('#auto');
    await expectNotice(page, 'Przydziały dobrano automatycznie. Sprawdź dyżury do wyjaśnienia.', true);
    // The notice shows before the save is answered; the board is drawn again after it.
    await untilSaved(page, server, 2);
    assert.deepEqual((await boardRows(page)).map((r) => r.cells[1]), [P_LABEL, 'Q']);
  });

  await t.test('without duties the empty state points to the school plans tab', async () => {
    await postDocument(server, { ...smallSchool(), revision: 3, duties: [], zones: {} });
    await page.reload();
    await until(async () => (await page.textContent('#saveState')) === 'Dane zapisane na komputerze', 'the start');
    await showDate(page, MONDAY);
    assert.equal(await page.textContent('#empty'), 'Wgraj grafik dyżurów w zakładce „Plany szkoły”.');
    assert.equal(await page.isVisible('#empty'), true);
  });

  assert.deepEqual(page.errors, []);
});
