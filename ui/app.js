// The workspace shell: loads the school's document, keeps it in memory, saves every change through
// one guarded change step and redraws every area after it.
//
// Each area module (board, absences, plans, history, workload) exports setupX(shell), called once
// after a successful start to bind its handlers, and renderX(shell), called inside every complete
// redraw.
// Area modules import the helpers they use (format.js, printing.js) and take the engine from the
// global `Engine`; the `shell` handed to them carries state and actions only:
//   shell.doc            the in-memory SchoolData; assignable (a restored data copy replaces it)
//   shell.date()         the selected date (the date field; an empty field stands for today)
//   shell.mutate(fn, undo)  the change step: fn() edits shell.doc in place and may call notify or
//                        throw an Error whose message is the Polish text for the user; then the
//                        document is saved and everything redrawn. Resolves true, or false after a
//                        rollback. With `undo` ({ label, keepIssued }, the label a text or a function
//                        giving it after the change) the step can be taken back: the notice then
//                        offers "Cofnij", which says "Cofnięto: " and the label.
//   shell.render()       complete redraw of every area (throws the first failure after drawing all)
//   shell.redraw()       the same, with a failure shown in the notice line instead of thrown
//   shell.getRows()      the draft of the selected date, created in memory when it has none
//   shell.recalc()       rebuilds every stored draft
//   shell.migrateRules() brings the document to rule version 3; true when it changed anything
//   shell.teacherLists() refills the selects teacher, inspectTeacher and hoursTeacher
//   shell.switchTab(name)

import { byId, messageOf, today, date, notify } from './format.js';
import { setupPrinting } from './printing.js';
import { UNDO_DEPTH, changesBetween, changedAnything, undone } from './undo.js';
import { setupBoard, renderBoard } from './board.js';
import { setupStrip, renderStrip } from './strip.js';
import { setupHistory, renderHistory } from './history.js';
import { setupAbsences, renderAbsences } from './absences.js';
import { setupPlans, renderPlans } from './plans.js';
import { setupWorkload, renderWorkload } from './workload.js';

let doc = null;
let saving = false;
// The steps that can be taken back, newest last: { changes, label, keepIssued }.
const undoSteps = [];

const TAB_HEADINGS = {
  plan: 'Zastępstwa.',
  absences: 'Nieobecności.',
  imports: 'Plany szkoły.',
  history: 'Wydane plany.',
  workload: 'Obciążenie.',
};

const SAVE_STATE = {
  loaded: 'Dane zapisane na komputerze',
  saving: 'Zapisywanie…',
  saved: 'Zapisano na komputerze',
  failed: 'Błąd zapisu — odśwież po wykonaniu kopii',
};

function setSaveState(text) {
  byId('saveState').textContent = text;
}

function migrateRules() {
  if (doc.assignmentRules === 3) return false;
  if (Array.isArray(doc.presence) && doc.presence.length > 0) {
    const kept = Array.isArray(doc.legacyPresence) ? doc.legacyPresence : [];
    doc.legacyPresence = [...kept, ...doc.presence];
  }
  delete doc.presence;
  doc.assignmentRules = 3;
  recalc();
  return true;
}

async function persist() {
  if (saving) throw new Error('Trwa zapisywanie danych. Spróbuj ponownie.');
  saving = true;
  // The change step may swap the document while this save is in flight; roll back the one sent.
  const sent = doc;
  const before = sent.revision;
  sent.revision = before + 1;
  setSaveState(SAVE_STATE.saving);
  try {
    const answer = await fetch('/api/state', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(sent),
    });
    // The server ends its refusals with a line feed; the notice shows the sentence alone.
    if (!answer.ok) throw new Error((await answer.text()).replace(/\n$/, '') || `HTTP ${answer.status}`);
    setSaveState(SAVE_STATE.saved);
  } catch (failure) {
    sent.revision = before;
    setSaveState(SAVE_STATE.failed);
    throw failure;
  } finally {
    saving = false;
  }
}

async function mutate(change, undo) {
  const snapshot = structuredClone(doc);
  try {
    change();
    await persist();
    if (undo) remember(snapshot, undo);
  } catch (failure) {
    doc = snapshot;
    notify(messageOf(failure));
    // A refused lessons plan must not leave its teachers in the selects.
    try { teacherLists(); } catch { /* the notice already tells what went wrong */ }
    try { render(); } catch { /* same */ }
    return false;
  }
  // The server has stored the change: rolling back now would leave the page one revision behind
  // the file and refuse every later save. Keep it, tell the user, and draw once more.
  try {
    render();
  } catch (failure) {
    notify(messageOf(failure));
    try { render(); } catch { /* the notice already tells what went wrong */ }
  }
  return true;
}

// Keeps what a saved step changed, so that "Cofnij" can take it back; a step that changed
// nothing (issuing unchanged rows again, say) is not offered.
function remember(before, { label, keepIssued = true }) {
  const changes = changesBetween(before, doc);
  if (!changedAnything(changes)) return;
  undoSteps.push({ changes, label: typeof label === 'function' ? label() : label, keepIssued });
  if (undoSteps.length > UNDO_DEPTH) undoSteps.shift();
  offerUndo();
}

function offerUndo() {
  const button = byId('undo');
  const last = undoSteps[undoSteps.length - 1];
  button.hidden = !last;
  if (last) button.title = `Cofnij: ${last.label}`;
}

// Takes the last step back, saved as a change of its own; the notice then offers the step before.
async function undoLast() {
  const step = undoSteps.pop();
  if (!step) return;
  const ok = await mutate(() => {
    doc = undone(doc, step.changes, { keepIssued: step.keepIssued });
    teacherLists();
    notify(`Cofnięto: ${step.label}.`, true);
  });
  if (ok) offerUndo();
  else undoSteps.push(step);
}

function getRows() {
  const day = date();
  if (!Object.hasOwn(doc.drafts, day)) doc.drafts[day] = Engine.build(doc, day);
  return doc.drafts[day];
}

function recalc() {
  for (const day of Object.keys(doc.drafts)) {
    doc.drafts[day] = Engine.build(doc, day, doc.drafts[day]);
  }
}

// Every area is drawn even when an earlier one fails, so no tab is left showing stale content.
const AREAS = [renderBoard, renderStrip, renderAbsences, renderPlans, renderHistory, renderWorkload];
// What the user sees at first: the board of the day and the days ahead.
const FIRST_SEEN = [renderBoard, renderStrip];

function render(areas = AREAS) {
  if (!doc) return;
  let failure = null;
  for (const draw of areas) {
    try {
      draw(shell);
    } catch (error) {
      failure ??= error;
    }
  }
  if (failure) throw failure;
}

function redraw() {
  try {
    render();
  } catch (failure) {
    notify(messageOf(failure));
  }
}

function switchTab(name) {
  for (const section of document.querySelectorAll('section.tab')) section.hidden = section.id !== name;
  for (const button of document.querySelectorAll('nav [data-tab]')) {
    const active = button.dataset.tab === name;
    button.classList.toggle('active', active);
    if (active) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
  byId('heading').textContent = TAB_HEADINGS[name];
  redraw();
}

function teacherLists() {
  for (const id of ['teacher', 'inspectTeacher', 'hoursTeacher']) {
    const select = byId(id);
    const remembered = select.value;
    select.replaceChildren(...doc.teachers.map((name) => new Option(name, name)));
    if (doc.teachers.includes(remembered)) select.value = remembered;
    else if (select.options.length > 0) select.selectedIndex = 0;
  }
}

const shell = {
  get doc() { return doc; },
  set doc(value) { doc = value; },
  date,
  mutate,
  render,
  redraw,
  getRows,
  recalc,
  migrateRules,
  teacherLists,
  switchTab,
};

async function init() {
  try {
    const answer = await fetch('/api/state');
    if (!answer.ok) throw new Error('Nie udało się wczytać danych.');
    doc = JSON.parse(await answer.text());
    if (migrateRules()) await persist();
    for (const id of ['date', 'hoursDate', 'from', 'to']) byId(id).value = today();
    byId('inspectDay').replaceChildren(...Engine.days.map((name, i) => new Option(name, String(i))));
    teacherLists();
    render(FIRST_SEEN);
    for (const button of document.querySelectorAll('nav [data-tab]')) {
      button.addEventListener('click', () => switchTab(button.dataset.tab));
    }
    byId('undo').addEventListener('click', undoLast);
    setupPrinting(shell);
    setupBoard(shell);
    setupStrip(shell);
    setupHistory(shell);
    setupAbsences(shell);
    setupPlans(shell);
    setupWorkload(shell);
    document.documentElement.dataset.ready = 'true';
    // The board is usable; the other tabs' long lists (a year of absences and issued plans) are
    // drawn once it has been shown, and then the start is finished.
    await new Promise((shown) => requestAnimationFrame(() => setTimeout(shown, 0)));
    render();
    setSaveState(SAVE_STATE.loaded);
  } catch (failure) {
    notify(messageOf(failure));
  }
}

init();
