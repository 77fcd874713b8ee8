// The absences tab: whole-day and hourly absences, the saved list and withdrawal.
// Every entry goes through the shell's change step, so a refusal leaves the document untouched.

import { byId, esc, fmt, notify, setMarkup } from './format.js';

// Both start and end make an absence hourly; anything else covers whole days, as the engine reads it.
const isHourly = (absence) => Boolean(absence.start && absence.end);

export function setupAbsences(shell) {
  byId('absenceForm').addEventListener('submit', (event) => {
    event.preventDefault();
    shell.mutate(() => addWholeDays(shell), { label: `dodanie nieobecności: ${byId('teacher').value}` });
  });
  byId('hoursForm').addEventListener('submit', (event) => {
    event.preventDefault();
    shell.mutate(() => addHours(shell), { label: `dodanie nieobecności godzinowej: ${byId('hoursTeacher').value}` });
  });
  byId('absenceRows').addEventListener('click', (event) => {
    const button = event.target.closest('button[data-remove]');
    if (!button) return;
    const position = Number(button.dataset.remove);
    if (!(position >= 0 && position < shell.doc.absences.length)) return;
    shell.mutate(() => withdraw(shell, position), { label: `cofnięcie nieobecności: ${shell.doc.absences[position].teacher}` });
  });
}

function addWholeDays(shell) {
  const S = shell.doc;
  const entry = {
    id: crypto.randomUUID(),
    teacher: byId('teacher').value,
    from: byId('from').value,
    to: byId('to').value,
  };
  if (entry.from > entry.to) throw new Error('Data końca nie może być wcześniejsza od początku.');
  // Hourly entries inside the range may stay: the whole day simply covers them.
  const clash = S.absences.some((a) => a.teacher === entry.teacher && !isHourly(a)
    && a.from <= entry.to && a.to >= entry.from);
  if (clash) throw new Error('Nieobecność tego nauczyciela już obejmuje część tego zakresu.');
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
  if (!day || !entry.start || !entry.end || entry.start >= entry.end) {
    throw new Error('Koniec nieobecności musi być późniejszy od początku w tym samym dniu.');
  }
  const sameTeacher = S.absences.filter((a) => a.teacher === entry.teacher);
  if (sameTeacher.some((a) => !isHourly(a) && a.from <= day && a.to >= day)) {
    throw new Error('Ten dzień jest już objęty całodniową nieobecnością nauczyciela.');
  }
  // Overlapping hours are fine (the engine merges them); only an exact repeat is a mistake.
  if (sameTeacher.some((a) => a.from === entry.from && a.to === entry.to
    && a.start === entry.start && a.end === entry.end)) {
    throw new Error('Taka nieobecność godzinowa jest już zapisana.');
  }
  S.absences.push(entry);
  byId('date').value = day;
  shell.recalc();
  notify('Zapisano nieobecność godzinową i przeliczono zastępstwa.', true);
}

function withdraw(shell, position) {
  shell.doc.absences.splice(position, 1);
  shell.recalc();
  notify('Cofnięto nieobecność. Jeśli wydano plan, wydaj jego aktualizację.', true);
}

export function renderAbsences(shell) {
  const absences = shell.doc.absences || [];
  setMarkup(byId('absenceRows'), absences.length
    ? absences.map((a, i) => `<tr><td>${esc(a.teacher)}</td><td>${esc(fmt(a.from))}</td>`
      + `<td>${esc(fmt(a.to))}</td>`
      + `<td>${isHourly(a) ? `${esc(a.start)}–${esc(a.end)}` : 'Cały dzień'}</td>`
      + `<td><button type="button" data-remove="${i}">Cofnij nieobecność</button></td></tr>`).join('')
    : '<tr><td colspan="5">Brak zapisanych nieobecności.</td></tr>');
}
