// The substitution board: the day's duty segments with their substitutes, the problems that block
// issuing, date navigation, automatic assignment, issuing, and the teacher picker.
import { byId, esc, fmt, zone, notify, noon, isoDate, setMarkup, matchesSearch, plural, pluralForm } from './format.js';
import { printDoc } from './printing.js';
import { CHANGE_KINDS, rowChanges, releasedTeachers } from './changes.js';
import { extraDuties, periodOf, versionInForce } from './ledger.js';
import { absentTeachers } from './days_ahead.js';

// The key of the row whose picker was opened last; kept after closing.
let menuKey = null;

// ---- Drawing ---------------------------------------------------------------------------------

export function renderBoard(shell) {
  const doc = shell.doc;
  const day = shell.date();
  const rows = shell.getRows();
  const segments = new Map(Engine.duties(doc, day).map((segment) => [segment.key, segment]));
  const latest = versionInForce(doc, day);

  const absent = absentTeachers(doc, day);
  const assigned = rows.filter((row) => row.teacher).length;
  byId('stats').innerHTML = [
    [absent.size, 'Nieobecny nauczyciel', 'Nieobecni nauczyciele', 'Nieobecnych nauczycieli'],
    [assigned, 'Przydzielone zastępstwo', 'Przydzielone zastępstwa', 'Przydzielonych zastępstw'],
    [rows.length - assigned, 'Dyżur do wyjaśnienia', 'Dyżury do wyjaśnienia', 'Dyżurów do wyjaśnienia'],
  ].map(([count, ...forms]) => `<div><strong>${count}</strong><span>${pluralForm(count, ...forms)}</span></div>`).join('');

  byId('dayTitle').textContent = `${Engine.days[Engine.weekday(day)] ?? 'Dzień wolny'}, ${fmt(day)}`;
  byId('version').textContent = latest ? `Wydano v${latest.version}` : 'Plan roboczy';
  const differs = Boolean(latest) && latest.fingerprint !== Engine.fingerprint(rows);
  byId('planStatus').textContent = !latest
    ? 'Sprawdź przydziały, następnie wydaj plan do druku.'
    : differs
      ? 'Robocze zmiany — wydaj nową wersję, aby zastąpić poprzednią.'
      : 'Zgodny z ostatnio wydaną wersją.';

  // Against the version in force: each changed row is marked with the cover that version gives.
  const changes = differs ? rowChanges(latest.rows || [], rows) : [];
  const changed = new Map(changes.map((item) => [item.key, item]));
  renderChanges(latest, changes);

  // The engine's warnings name every row whose teacher it finds unavailable, with the reason, for
  // the first row of each duty segment: one evaluation of the day instead of one per row. A second
  // row with the same key (only a hand-edited copy has one) is judged on its own.
  const warnings = Engine.warnings(doc, day, rows);
  const warned = new Map(warnings.map((warning) => [warning.key, warning.reason]));
  const judged = new Set();
  const unavailableReason = (row) => {
    const first = !judged.has(row.key);
    judged.add(row.key);
    if (first) return warned.get(row.key);
    const segment = segments.get(row.key);
    if (!row.teacher || !segment) return undefined;
    const selected = Engine.choices(doc, segment, day, rows).find((choice) => choice.teacher === row.teacher);
    return selected && !selected.available ? selected.reason : undefined;
  };

  setMarkup(byId('rows'), rows.map((row, i) => {
    const against = unavailableReason(row);
    const unavailable = against !== undefined;
    const rowClass = [row.teacher ? '' : 'missing', unavailable ? 'manual-unavailable' : ''].filter(Boolean).join(' ');
    const reason = unavailable ? `Wybór ręczny mimo niedostępności: ${against}` : row.reason;
    const flag = unavailable ? ' unavailable' : '';
    // The accessible name holds the text the button shows, so that speech input can name it.
    const shown = row.teacher || '— Wybierz nauczyciela —';
    const change = changed.get(row.key);
    const mark = change ? ` data-change="${change.kind}"` : '';
    const note = change ? ` data-note="${esc(changeNote(change, latest.version))}"` : '';
    return `<tr${rowClass ? ` class="${rowClass}"` : ''}${mark}>`
      + `<td><b>${esc(row.start)}</b> – ${esc(row.end)}</td>`
      + `<td><span class="zone">${esc(zone(row.zone, row.zoneLabel))}</span></td>`
      + `<td>${esc(row.original)}</td>`
      + `<td${note}><button type="button" class="teacher-select${flag}" data-pick="${i}" aria-haspopup="listbox"`
      + ` aria-expanded="false" aria-label="${esc(`Zastępca ${row.start} ${row.zone}: ${shown}`)}">`
      + `<span>${esc(shown)}</span>`
      + '<span class="marker" aria-hidden="true">▾</span></button></td>'
      + `<td class="reason${flag}">${esc(reason)}</td></tr>`;
  }).join(''));

  const empty = byId('empty');
  empty.hidden = rows.length > 0;
  if (rows.length === 0) {
    empty.textContent = !doc.lessons.length
      ? 'Zacznij od zakładki „Plany szkoły”: wgraj plan nauczycieli, plan sal i grafik dyżurów.'
      : !doc.duties.length
        ? 'Wgraj grafik dyżurów w zakładce „Plany szkoły”.'
        : 'Brak dyżurów wymagających zastępstw w wybranym dniu.';
  }

  const errors = Engine.validate(doc, day, rows);
  const problems = errors.length
    ? [`<div class="error">${plural(errors.length, 'dyżur', 'dyżury', 'dyżurów')} `
      + `${pluralForm(errors.length, 'wymaga', 'wymagają', 'wymaga')} uzupełnienia lub ponownego wyboru zastępcy.</div>`]
    : [];
  for (const warning of warnings) {
    problems.push('<div class="manual-warning">'
      + `<strong>${esc(warning.start)} ${esc(zone(warning.zone, warning.zoneLabel))} · ${esc(warning.teacher)}</strong><br>`
      + `Przydział mimo niedostępności: ${esc(warning.reason)}</div>`);
  }
  byId('errors').innerHTML = problems.join('');
}

// The note beside a changed row's substitute; drawn by the style sheet from the cell's data-note.
function changeNote(change, version) {
  if (change.kind === 'added') return `${CHANGE_KINDS.added} · nie było go w wersji ${version}`;
  return `${CHANGE_KINDS[change.kind]} · w wersji ${version}: ${change.was || 'bez zastępcy'}`;
}

// The summary above the table: how many rows changed, the cover that is gone altogether, and who
// is released from cover they were told of.
function renderChanges(latest, changes) {
  const box = byId('changes');
  box.hidden = changes.length === 0;
  if (!changes.length) {
    box.replaceChildren();
    return;
  }
  const place = (item) => `${esc(item.start)}–${esc(item.end)} ${esc(zone(item.zone, item.zoneLabel))}`;
  const gone = changes.filter((item) => item.kind === 'gone');
  const released = releasedTeachers(changes);
  box.innerHTML = `<strong>Zmiany względem wersji ${esc(latest.version)}: ${plural(changes.length, 'dyżur', 'dyżury', 'dyżurów')}</strong>`
    + (changes.length > gone.length ? ' <span>(zaznaczone w tabeli)</span>' : '')
    + gone.map((item) => `<p>${CHANGE_KINDS.gone}: ${place(item)}, za ${esc(item.original)}`
      + `${item.was ? ` (w wersji ${esc(latest.version)}: ${esc(item.was)})` : ''}</p>`).join('')
    + (released.length
      ? `<p>Zwolnieni z zastępstw: ${released.map((r) => `${esc(r.teacher)} (${r.rows.map(place).join(', ')})`).join('; ')}</p>`
      : '');
}

// ---- Handlers --------------------------------------------------------------------------------

export function setupBoard(shell) {
  byId('date').addEventListener('change', () => shell.redraw());
  byId('prev').addEventListener('click', () => moveDate(shell, -1));
  byId('next').addEventListener('click', () => moveDate(shell, 1));
  byId('auto').addEventListener('click', () => assignAutomatically(shell));
  byId('publish').addEventListener('click', () => issue(shell));

  byId('rows').addEventListener('click', (event) => {
    const button = event.target.closest('button[data-pick]');
    if (button) openPicker(shell, button);
  });

  const menu = byId('teacherMenu');
  byId('teacherSearch').addEventListener('input', () => drawOptions(shell));
  // A search field would spend the first Escape on clearing itself; Escape closes the picker.
  byId('teacherSearch').addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    menu.hidePopover();
  });
  byId('teacherOptions').addEventListener('click', (event) => {
    const button = event.target.closest('button[data-teacher]');
    if (button) choose(shell, button.dataset.teacher);
  });
  byId('teacherOptions').addEventListener('keydown', moveInRing);
  byId('closeTeacherMenu').addEventListener('click', () => menu.hidePopover());
  // beforetoggle fires at once, so a picker reopened for another row is not marked closed later.
  menu.addEventListener('beforetoggle', (event) => {
    if (event.newState !== 'closed') return;
    for (const button of byId('rows').querySelectorAll('[data-pick]')) button.setAttribute('aria-expanded', 'false');
  });
}

function moveDate(shell, step) {
  const moment = noon(shell.date());
  moment.setDate(moment.getDate() + step);
  byId('date').value = isoDate(moment);
  shell.redraw();
}

function assignAutomatically(shell) {
  const day = shell.date();
  return shell.mutate(() => {
    shell.doc.drafts[day] = Engine.build(shell.doc, day);
    notify('Przydziały dobrano automatycznie. Sprawdź dyżury do wyjaśnienia.', true);
  }, { label: `automatyczny dobór zastępstw na ${fmt(day)}` });
}

async function issue(shell) {
  let issued = null;
  const ok = await shell.mutate(() => {
    issued = Engine.publish(shell.doc, shell.date(), shell.getRows());
    notify(`Wydano wersję ${issued.version} planu.`, true);
  });
  if (!ok || !issued) return;
  // The user may have moved to another date while the save was on its way: print only what the
  // date now shown holds.
  const day = shell.date();
  const stored = ((shell.doc.publications && shell.doc.publications[day]) || [])
    .find((version) => version.created === issued.created);
  if (stored) printDoc(shell.doc, day, stored.version);
}

// ---- Teacher picker --------------------------------------------------------------------------

function openPicker(shell, button) {
  const row = shell.getRows()[Number(button.dataset.pick)];
  if (!row) return;
  menuKey = row.key;
  byId('teacherMenuTitle').textContent = `Zastępca · ${row.start}–${row.end} · ${zone(row.zone, row.zoneLabel)}`;
  byId('teacherSearch').value = '';
  // A stored row whose duty is gone has nothing to offer; never show another row's people.
  if (!drawOptions(shell)) byId('teacherOptions').replaceChildren();
  const menu = byId('teacherMenu');
  if (!menu.matches(':popover-open')) menu.showPopover();
  button.setAttribute('aria-expanded', 'true');
  placePicker(menu, button);
  byId('teacherSearch').focus();
}

function placePicker(menu, button) {
  const viewWidth = window.innerWidth;
  const viewHeight = window.innerHeight;
  const width = Math.min(540, viewWidth - 24);
  menu.style.width = `${width}px`;
  const height = menu.getBoundingClientRect().height;
  const anchor = button.getBoundingClientRect();
  const left = Math.max(12, Math.min(anchor.left, viewWidth - width - 12));
  let top = anchor.bottom + height + 8 < viewHeight
    ? anchor.bottom + 6
    : Math.min(anchor.top - height - 6, viewHeight - height - 12);
  top = Math.max(12, top);
  menu.style.left = `${left}px`;
  menu.style.top = `${top}px`;
}

// Draws the options of the open row; false when its row or duty no longer exists.
function drawOptions(shell) {
  const doc = shell.doc;
  const day = shell.date();
  const rows = shell.getRows();
  const row = rows.find((r) => r.key === menuKey);
  const segment = Engine.duties(doc, day).find((s) => s.key === menuKey);
  if (!row || !segment) return false;
  const query = byId('teacherSearch').value;
  const list = Engine.choices(doc, segment, day, rows).filter((choice) => matchesSearch(choice.teacher, query));
  // Beside every name, the extra duties the teacher has already done in the issued plans of this
  // week and month, so that equally good candidates can be chosen fairly. The ranking stays.
  const week = periodOf('week', day);
  const month = periodOf('month', day);
  const thisWeek = extraDuties(doc, Engine, week.from, week.to);
  const thisMonth = extraDuties(doc, Engine, month.from, month.to);
  const load = (teacher) => `ten tydzień: ${thisWeek.get(teacher)?.duties ?? 0} · ten miesiąc: ${thisMonth.get(teacher)?.duties ?? 0}`;
  const group = (title, choices, extra) => {
    const label = `${title} (${choices.length})`;
    const options = choices.length
      ? choices.map((choice) => `<button type="button" role="option" class="teacher-option${choice.available ? '' : ' unavailable'}"`
        + ` aria-selected="${choice.teacher === row.teacher}" data-teacher="${esc(choice.teacher)}">`
        + `<strong>${esc(choice.teacher)}</strong><small>${esc(choice.reason)}</small>`
        + `<small class="teacher-load">${esc(load(choice.teacher))}</small></button>`).join('')
      : '<p class="no-choice">Brak osób.</p>';
    return `<div role="group" aria-label="${esc(label)}"><div class="teacher-group-label${extra}" aria-hidden="true">${esc(label)}</div>${options}</div>`;
  };
  byId('teacherOptions').innerHTML = group('Dostępni', list.filter((c) => c.available), '')
    + group('Niedostępni — możesz wybrać ręcznie', list.filter((c) => !c.available), ' unavailable')
    + '<button type="button" role="option" aria-selected="false" class="teacher-option clear-choice" data-teacher="">Usuń przydział</button>';
  return true;
}

const RING_KEYS = new Set(['ArrowDown', 'ArrowUp', 'Home', 'End']);

function moveInRing(event) {
  if (!RING_KEYS.has(event.key)) return;
  const buttons = [...byId('teacherOptions').querySelectorAll('button')];
  if (!buttons.length) return;
  event.preventDefault();
  const at = buttons.indexOf(document.activeElement);
  const n = buttons.length;
  const next = {
    ArrowDown: at < 0 ? 0 : (at + 1) % n,
    ArrowUp: at < 0 ? n - 1 : (at - 1 + n) % n,
    Home: 0,
    End: n - 1,
  }[event.key];
  buttons[next].focus();
}

async function choose(shell, teacher) {
  const key = menuKey;
  byId('teacherMenu').hidePopover();
  let what = '';
  await shell.mutate(() => {
    const day = shell.date();
    const rows = shell.getRows();
    const row = rows.find((r) => r.key === key);
    const segment = Engine.duties(shell.doc, day).find((s) => s.key === key);
    if (!row || !segment) throw new Error('Ten dyżur zmienił się. Otwórz listę ponownie.');
    const selected = Engine.manualSelection(shell.doc, segment, day, rows, teacher);
    what = `${teacher ? 'wybór zastępcy' : 'usunięcie przydziału'}: ${row.start} ${zone(row.zone, row.zoneLabel)}, ${fmt(day)}`;
    row.teacher = selected.teacher;
    row.manual = selected.manual;
    row.override = selected.override;
    row.reason = selected.reason;
    if (selected.override) notify('Zapisano ręczny przydział mimo wskazanej niedostępności.');
    else notify('Zapisano wybór zastępcy.', true);
  }, { label: () => what });
  // Keyboard users continue from the row they just changed.
  const at = shell.getRows().findIndex((r) => r.key === key);
  const button = at >= 0 && byId('rows').querySelector(`[data-pick="${at}"]`);
  if (button) button.focus();
}
