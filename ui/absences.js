// The absences tab: whole-day and hourly absences, the saved list (current and coming first, past
// ones folded away, a filter by teacher), changing a saved absence in place, and withdrawal of a
// whole absence or of one of its days. Every entry goes through the shell's change step, so a
// refusal leaves the document untouched.
import { byId, esc, fmt, notify, setMarkup, today, noon, isoDate, matchesSearch, plural } from './format.js';

// Both start and end make an absence hourly; anything else covers whole days, as the engine reads it.
const isHourly = (absence) => Boolean(absence.start && absence.end);

// The absence whose change form is open (by id), and whether past absences are unfolded.
let editing = null;
let showPast = false;

const UPDATED = 'Jeśli wydano plan, wydaj jego aktualizację.';

export function setupAbsences(shell) {
  byId('absenceForm').addEventListener('submit', (event) => {
    event.preventDefault();
    shell.mutate(() => addWholeDays(shell), { label: `dodanie nieobecności: ${byId('teacher').value}` });
  });
  byId('hoursForm').addEventListener('submit', (event) => {
    event.preventDefault();
    shell.mutate(() => addHours(shell), { label: `dodanie nieobecności godzinowej: ${byId('hoursTeacher').value}` });
  });
  const list = byId('absenceRows');
  list.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-remove], button[data-edit], button[data-cancel]');
    if (!button) return;
    if (button.dataset.cancel !== undefined) {
      editing = null;
      renderAbsences(shell);
      return;
    }
    const position = Number(button.dataset.remove ?? button.dataset.edit);
    const absence = shell.doc.absences[position];
    if (!absence) return;
    if (button.dataset.edit !== undefined) {
      editing = editing === absence.id ? null : absence.id;
      renderAbsences(shell);
      if (editing) list.querySelector('.absence-edit input')?.focus();
      return;
    }
    shell.mutate(() => withdraw(shell, position), { label: `cofnięcie nieobecności: ${absence.teacher}` });
  });
  list.addEventListener('submit', (event) => {
    event.preventDefault();
    const form = event.target;
    const position = shell.doc.absences.findIndex((a) => a.id === form.dataset.id);
    if (position < 0) return;
    const { teacher } = shell.doc.absences[position];
    const withdrawing = event.submitter && event.submitter.name === 'withdrawDay';
    shell.mutate(
      () => (withdrawing ? withdrawDay(shell, position, form.elements.day.value) : change(shell, position, form)),
      { label: `${withdrawing ? 'cofnięcie dnia nieobecności' : 'zmiana nieobecności'}: ${teacher}` },
    ).then((ok) => {
      if (ok) {
        editing = null;
        renderAbsences(shell);
      }
    });
  });
  byId('absenceFilter').addEventListener('input', () => renderAbsences(shell));
  byId('showPast').addEventListener('click', () => {
    showPast = !showPast;
    renderAbsences(shell);
  });
}

// The checks a whole-day range must pass, for a new entry and for a changed one (`except`).
function checkWholeDays(S, entry, except) {
  if (!entry.from || !entry.to || entry.from > entry.to) throw new Error('Data końca nie może być wcześniejsza od początku.');
  // Hourly entries inside the range may stay: the whole day simply covers them.
  const clash = S.absences.some((a) => a !== except && a.teacher === entry.teacher && !isHourly(a)
    && a.from <= entry.to && a.to >= entry.from);
  if (clash) throw new Error('Nieobecność tego nauczyciela już obejmuje część tego zakresu.');
}

function checkHours(S, entry, except) {
  if (!entry.from || !entry.start || !entry.end || entry.start >= entry.end) {
    throw new Error('Koniec nieobecności musi być późniejszy od początku w tym samym dniu.');
  }
  const sameTeacher = S.absences.filter((a) => a !== except && a.teacher === entry.teacher);
  if (sameTeacher.some((a) => !isHourly(a) && a.from <= entry.from && a.to >= entry.from)) {
    throw new Error('Ten dzień jest już objęty całodniową nieobecnością nauczyciela.');
  }
  // Overlapping hours are fine (the engine merges them); only an exact repeat is a mistake.
  if (sameTeacher.some((a) => a.from === entry.from && a.to === entry.to
    && a.start === entry.start && a.end === entry.end)) {
    throw new Error('Taka nieobecność godzinowa jest już zapisana.');
  }
}

function addWholeDays(shell) {
  const S = shell.doc;
  const entry = {
    id: crypto.randomUUID(),
    teacher: byId('teacher').value,
    from: byId('from').value,
    to: byId('to').value,
  };
  checkWholeDays(S, entry);
  S.absences.push(entry);
  byId('date').value = entry.from;
  shell.recalc();
  notify('Zapisano nieobecność i przeliczono robocze zastępstwa.', true);
}

function addHours(shell) {
  const S = shell.doc;
  const day = byId('hoursDate').value;
  const entry = {
    id: crypto.randomUUID(),
    teacher: byId('hoursTeacher').value,
    from: day,
    to: day,
    start: byId('hoursStart').value,
    end: byId('hoursEnd').value,
  };
  if (!S.teachers.includes(entry.teacher)) throw new Error('Wybierz nauczyciela.');
  checkHours(S, entry);
  S.absences.push(entry);
  byId('date').value = day;
  shell.recalc();
  notify('Zapisano nieobecność godzinową i przeliczono zastępstwa.', true);
}

function withdraw(shell, position) {
  shell.doc.absences.splice(position, 1);
  shell.recalc();
  notify(`Cofnięto nieobecność. ${UPDATED}`, true);
}

// Shortens or lengthens a saved absence in place (its days, or the hours of an hourly one).
function change(shell, position, form) {
  const S = shell.doc;
  const absence = S.absences[position];
  const fields = form.elements;
  const changed = isHourly(absence)
    ? { ...absence, start: fields.start.value, end: fields.end.value }
    : { ...absence, from: fields.from.value, to: fields.to.value };
  if (isHourly(absence)) checkHours(S, changed, absence);
  else checkWholeDays(S, changed, absence);
  S.absences[position] = changed;
  shell.recalc();
  notify(`Zmieniono nieobecność i przeliczono robocze zastępstwa. ${UPDATED}`, true);
}

const shiftDay = (day, step) => {
  const moment = noon(day);
  moment.setDate(moment.getDate() + step);
  return isoDate(moment);
};

// Withdraws one day of a whole-day absence: its first or last day shortens it, a day inside
// splits it in two (the second part a new entry right after the first), its only day removes it.
function withdrawDay(shell, position, day) {
  const S = shell.doc;
  const absence = S.absences[position];
  if (!day || day < absence.from || day > absence.to) throw new Error('Wybierz dzień z zakresu tej nieobecności.');
  if (absence.from === absence.to) S.absences.splice(position, 1);
  else if (day === absence.from) S.absences[position] = { ...absence, from: shiftDay(day, 1) };
  else if (day === absence.to) S.absences[position] = { ...absence, to: shiftDay(day, -1) };
  else {
    S.absences.splice(position, 1,
      { ...absence, to: shiftDay(day, -1) },
      { ...absence, id: crypto.randomUUID(), from: shiftDay(day, 1) });
  }
  shell.recalc();
  notify(`Cofnięto nieobecność w dniu ${fmt(day)}. ${UPDATED}`, true);
}

// ---- The list ----------------------------------------------------------------------------------

export function renderAbsences(shell) {
  const absences = shell.doc.absences || [];
  const now = today();
  const query = byId('absenceFilter').value;
  // Current and coming absences in the order of entry, then past ones, the latest first.
  const entries = absences.map((absence, position) => ({ absence, position, past: absence.to < now }));
  const ordered = [
    ...entries.filter((e) => !e.past),
    ...entries.filter((e) => e.past).sort((a, b) => (a.absence.to < b.absence.to ? 1 : a.absence.to > b.absence.to ? -1 : 0)),
  ];
  if (!ordered.some((e) => e.absence.id === editing)) editing = null;
  const shown = (e) => (!e.past || showPast) && matchesSearch(e.absence.teacher, query);
  setMarkup(byId('absenceRows'), absences.length
    ? ordered.map((e) => absenceRow(e, shown(e)) + (e.absence.id === editing ? editRow(e) : '')).join('')
    : '<tr><td colspan="5">Brak zapisanych nieobecności.</td></tr>');

  const past = entries.filter((e) => e.past && matchesSearch(e.absence.teacher, query)).length;
  const toggle = byId('showPast');
  toggle.hidden = past === 0;
  toggle.setAttribute('aria-expanded', String(showPast));
  toggle.textContent = `${showPast ? 'Ukryj' : 'Pokaż'} minione nieobecności (${past})`;
  const none = byId('absenceFilterNone');
  none.hidden = !(absences.length && query.trim() && !entries.some((e) => matchesSearch(e.absence.teacher, query)));
  none.textContent = `Brak nieobecności nauczyciela „${query.trim()}”.`;
  byId('absenceCount').textContent = absences.length
    ? `${plural(absences.length - entries.filter((e) => e.past).length, 'bieżąca lub przyszła', 'bieżące lub przyszłe', 'bieżących lub przyszłych')}`
      + ` · ${plural(entries.filter((e) => e.past).length, 'miniona', 'minione', 'minionych')}`
    : '';
}

// The teacher's name opens the change form; the cells read as before.
function absenceRow({ absence: a, position, past }, visible) {
  return `<tr${past ? ' class="past"' : ''}${visible ? '' : ' hidden'}>`
    + `<td><button type="button" class="link-button" data-edit="${position}" title="Zmień lub skróć nieobecność"`
    + ` aria-expanded="${a.id === editing}">${esc(a.teacher)}</button></td>`
    + `<td>${esc(fmt(a.from))}</td><td>${esc(fmt(a.to))}</td>`
    + `<td>${isHourly(a) ? `${esc(a.start)}–${esc(a.end)}` : 'Cały dzień'}</td>`
    + `<td><button type="button" data-remove="${position}">Cofnij nieobecność</button></td></tr>`;
}

function editRow({ absence: a }) {
  const range = isHourly(a)
    ? `<label>Od godziny<input type="time" name="start" value="${esc(a.start)}" required></label>`
      + `<label>Do godziny<input type="time" name="end" value="${esc(a.end)}" required></label>`
    : `<label>Od (włącznie)<input type="date" name="from" value="${esc(a.from)}" required></label>`
      + `<label>Do (włącznie)<input type="date" name="to" value="${esc(a.to)}" required></label>`;
  const oneDay = isHourly(a) ? ''
    : '<span class="edit-split">'
      + `<label>Dzień do cofnięcia<input type="date" name="day" value="${esc(a.from)}" min="${esc(a.from)}" max="${esc(a.to)}"></label>`
      + '<button type="submit" name="withdrawDay" formnovalidate>Cofnij ten dzień</button></span>';
  return `<tr class="absence-edit"><td colspan="5"><form class="toolbar" data-id="${esc(a.id)}" aria-label="${esc(`Zmiana nieobecności: ${a.teacher}`)}">`
    + `${range}<button type="submit" name="save" class="primary">Zapisz zmianę</button>${oneDay}`
    + '<button type="button" data-cancel>Anuluj</button></form></td></tr>';
}
