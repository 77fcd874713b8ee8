// The school plans tab: the three plan imports through the preview, the templates, the inspection
// of one teacher's day, and data copies (download and restore).
import { parseImport, replaceDuties } from './imports.js';
import { byId, esc, zone, notify, messageOf, today, setMarkup, plural } from './format.js';
import { offerDownload } from './download.js';

const PREVIEW_ROWS = 100;

const COLUMN_LABELS = {
  teacher: 'Nauczyciel', day: 'Dzień', lesson: 'Lekcja', start: 'Od', end: 'Do', room: 'Sala',
  classes: 'Klasy', zone: 'Miejsce dyżuru', minutes: 'Minuty', row: 'Wiersz', boundary: 'Przerwa',
  proximity: 'Bliskość',
};
const HIDDEN_COLUMNS = new Set(['raw', 'id', 'zoneLabel']);

const BAD_COPY = 'Nieprawidłowa kopia danych.';

const UNDO_LABELS = {
  lessons: 'import planu nauczycieli',
  rooms: 'import planu sal',
  duties: 'import grafiku dyżurów',
  restore: 'przywrócenie kopii danych',
};

// The import waiting in the preview: { kind, data, file }, or null.
let pending = null;

export function setupPlans(shell) {
  for (const [id, kind] of [['lessonFile', 'lessons'], ['roomFile', 'rooms'], ['dutyFile', 'duties']]) {
    const input = byId(id);
    input.addEventListener('change', () => readPlan(shell, input, kind));
  }
  byId('restore').addEventListener('change', () => readCopy(shell, byId('restore')));
  byId('acceptImport').addEventListener('click', () => acceptImport(shell));
  byId('cancelImport').addEventListener('click', () => {
    closePreview();
    notify('Anulowano import. Dane nie zostały zmienione.');
  });
  // Escape closes the dialog on its own; whatever waited in it is dropped without a word.
  byId('preview').addEventListener('close', () => { pending = null; });
  byId('templateForm').addEventListener('submit', (event) => {
    event.preventDefault();
    downloadDutyTemplate(shell);
  });
  byId('backup').addEventListener('click', () => saveCopy(shell));
  for (const id of ['inspectTeacher', 'inspectDay']) {
    byId(id).addEventListener('change', () => renderInspection(shell));
  }
}

export function renderPlans(shell) {
  const S = shell.doc;
  const sources = S.sources || {};
  byId('lessonSource').textContent = `${sources.lessons || 'Nie wgrano planu nauczycieli'} · ${plural((S.lessons || []).length, 'lekcja', 'lekcje', 'lekcji')}`;
  byId('roomSource').textContent = sources.rooms || 'Nie wgrano planu sal';
  byId('dutySource').textContent = `${sources.duties || 'Nie wgrano grafiku dyżurów'} · ${plural((S.duties || []).length, 'dyżur', 'dyżury', 'dyżurów')}`;
  renderInspection(shell);
}

// --- Reading a plan file -------------------------------------------------------------------------

async function readPlan(shell, input, kind) {
  const file = input.files && input.files[0];
  if (!file) return;
  let waiting = null;
  try {
    notify('Odczytuję plik…');
    // A PDF of many pages takes a while; the page count in the notice shows that work goes on.
    const progress = (page, pages) => notify(`Odczytuję stronę ${page} z ${pages}…`);
    const records = await parseImport(file, kind, shell.doc, progress);
    pending = waiting = { kind, data: records, file: file.name };
    let info = `Odczytano ${plural(records.length, 'wpis', 'wpisy', 'wpisów')}`;
    if (kind === 'duties') info += ` · ${plural(new Set(records.map((r) => r.zone)).size, 'miejsce', 'miejsca', 'miejsc')} z obsadą`;
    info += ` z pliku ${file.name}. Import zastąpi bieżący plan tego rodzaju i przeliczy robocze zastępstwa.`;
    showPreview(shell, records, info);
  } catch (error) {
    // Only this file's own import is dropped; another one may be waiting in the preview.
    if (waiting && pending === waiting) pending = null;
    notify(messageOf(error));
  } finally {
    // Cleared so that choosing the same file again fires a change.
    input.value = '';
  }
}

function showPreview(shell, records, info) {
  notify('Plik odczytano. Sprawdź podgląd przed zatwierdzeniem.');
  byId('previewInfo').textContent = info;
  const columns = records.length ? Object.keys(records[0]).filter((key) => !HIDDEN_COLUMNS.has(key)) : [];
  const shown = records.slice(0, PREVIEW_ROWS);
  const head = columns.map((key) => `<th>${esc(COLUMN_LABELS[key] ?? key)}</th>`).join('');
  const body = shown.map((record) => `<tr>${columns.map((key) => `<td>${esc(cellText(record, key))}</td>`).join('')}</tr>`).join('');
  byId('previewBody').innerHTML = `<table><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table>`;
  // "z" takes the genitive: z 1 wpisu, z 2 wpisów, z 5 wpisów.
  previewCount().textContent = `Podgląd: ${shown.length} z ${records.length} ${records.length === 1 ? 'wpisu' : 'wpisów'}.`;
  const dialog = byId('preview');
  if (!dialog.open) dialog.showModal();
}

// The count line sits under the table area rather than inside it, so it stays in sight while
// the table scrolls.
function previewCount() {
  let line = document.querySelector('#preview .preview-count');
  if (!line) {
    line = document.createElement('p');
    line.className = 'hint preview-count';
    byId('previewBody').after(line);
  }
  return line;
}

function cellText(record, key) {
  const value = record[key];
  if (key === 'zone') return record.zoneLabel || value;
  if (key === 'day' && Number.isInteger(value) && value >= 0 && value < Engine.days.length) return Engine.days[value];
  if (Array.isArray(value)) return value.join(', ');
  if (value !== undefined && typeof value === 'object') return JSON.stringify(value);
  return value === undefined ? '' : String(value);
}

function closePreview() {
  const dialog = byId('preview');
  if (dialog.open) dialog.close();
  pending = null;
}

// --- Accepting an import -------------------------------------------------------------------------

async function acceptImport(shell) {
  if (!pending) return;
  const { kind, data, file } = pending;
  await shell.mutate(() => {
    const S = shell.doc;
    if (kind === 'lessons') acceptLessons(S, data, file, shell);
    else if (kind === 'duties') {
      replaceDuties(S, data);
      S.sources.duties = file;
      shell.recalc();
    } else if (kind === 'rooms') {
      S.roomPlan = { records: data };
      S.sources.rooms = file;
      shell.recalc();
    } else if (kind === 'restore') {
      const copy = structuredClone(data);
      // The save must follow on the stored file, whatever revision the copy was taken at.
      copy.revision = S.revision;
      shell.doc = copy;
      shell.migrateRules();
    }
    shell.teacherLists();
    notify('Import zapisano.', true);
  }, { label: UNDO_LABELS[kind], keepIssued: kind !== 'restore' });
  closePreview();
}

function acceptLessons(S, lessons, file, shell) {
  const collator = new Intl.Collator('pl');
  const teachers = [...new Set(lessons.map((lesson) => lesson.teacher))].sort(collator.compare);
  const known = new Set(teachers);
  const missing = [...new Set(S.duties.map((duty) => duty.teacher).filter((name) => !known.has(name)))];
  if (missing.length) throw new Error(`Plan nie zawiera nauczycieli z grafiku dyżurów: ${missing.join(', ')}`);
  S.lessons = lessons;
  S.teachers = teachers;
  S.sources.lessons = file;
  shell.recalc();
}

// --- Data copies ---------------------------------------------------------------------------------

function saveCopy(shell) {
  const text = JSON.stringify(shell.doc, null, 2);
  offerDownload(new Blob([text], { type: 'application/json' }), `Pelivo-kopia-${today()}.json`);
}

async function readCopy(shell, input) {
  const file = input.files && input.files[0];
  if (!file) return;
  let waiting = null;
  try {
    const copy = checkCopy(JSON.parse(await file.text()));
    pending = waiting = { kind: 'restore', data: copy, file: file.name };
    showPreview(shell, copy.lessons,
      'Przywracanie kopii zastąpi bieżące dane. Bieżącą kopię zapisz przed zatwierdzeniem.');
  } catch (error) {
    if (waiting && pending === waiting) pending = null;
    notify(messageOf(error));
  } finally {
    input.value = '';
  }
}

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const listOf = (value, test) => Array.isArray(value) && value.every(test);
const mapOf = (value, test) => isObject(value) && Object.values(value).every(test);
const isText = (value) => typeof value === 'string';

// A copy must be a document this workspace can draw and work with. Keys that copies from the
// workspace always hold, but a hand-made or trimmed copy may lack, get their initial values;
// a key of the wrong type refuses the whole copy. Returns the completed copy (a new object).
export function checkCopy(parsed) {
  const ok = isObject(parsed) && parsed.schema === 1
    && listOf(parsed.lessons, isObject) && listOf(parsed.duties, isObject)
    && listOf(parsed.absences, isObject) && listOf(parsed.teachers, isText)
    && mapOf(parsed.publications, (versions) => listOf(versions, isObject))
    && optional(parsed.drafts, (drafts) => mapOf(drafts, (rows) => listOf(rows, isObject)))
    && optional(parsed.zones, (zones) => mapOf(zones, (rooms) => listOf(rooms, isText)))
    && optional(parsed.roomPlan, (plan) => isObject(plan) && optional(plan.records, (r) => listOf(r, isObject)))
    && optional(parsed.sources, (sources) => isObject(sources)
      && ['lessons', 'rooms', 'duties'].every((kind) => optional(sources[kind], isText)))
    && optional(parsed.assignmentRules, Number.isInteger)
    && optional(parsed.presence, Array.isArray)
    && optional(parsed.legacyPresence, Array.isArray)
    && optional(parsed.schoolName, isText);
  if (!ok) throw new Error(BAD_COPY);
  const copy = structuredClone(parsed);
  copy.assignmentRules ??= 3;
  copy.zones ??= {};
  copy.roomPlan ??= { records: [] };
  copy.roomPlan.records ??= [];
  copy.drafts ??= {};
  copy.sources ??= {};
  for (const kind of ['lessons', 'rooms', 'duties']) copy.sources[kind] ??= '';
  return copy;
}

const optional = (value, test) => value === undefined || test(value);

// --- Templates and downloads ---------------------------------------------------------------------

async function downloadDutyTemplate(shell) {
  const places = Number(byId('templatePlaces').value);
  if (!Number.isInteger(places) || places < 1 || places > 100) {
    notify('Wybierz liczbę miejsc od 1 do 100.');
    return;
  }
  try {
    const answer = await fetch(`/api/duties/template?places=${places}`);
    if (!answer.ok) {
      notify(await answer.text());
      return;
    }
    offerDownload(await answer.blob(), `Szablon-dyzurow-${places}-miejsc.docx`);
    // "z" takes the instrumental here: z 1 miejscem, z 2 miejscami, z 5 miejscami.
    notify(`Pobrano pusty szablon z ${places} ${places === 1 ? 'miejscem' : 'miejscami'}. Uzupełnij go w Wordzie i wczytaj zapisany DOCX.`, true);
  } catch (error) {
    notify(messageOf(error));
  }
}

// --- Inspection of one teacher's day -------------------------------------------------------------

function renderInspection(shell) {
  const S = shell.doc;
  const teacher = byId('inspectTeacher').value;
  const day = Number(byId('inspectDay').value);
  const mine = (record) => record.teacher === teacher && record.day === day;
  const entries = [
    ...(S.lessons || []).filter(mine).map((record) => ({ kind: 'Lekcja', record })),
    ...(S.duties || []).filter(mine).map((record) => ({ kind: 'Dyżur', record })),
  ].sort((a, b) => (a.record.start < b.record.start ? -1 : a.record.start > b.record.start ? 1 : 0));
  const rows = entries.map(({ kind, record }) => {
    const place = record.room ? record.room : zone(record.zone, record.zoneLabel);
    const classes = Array.isArray(record.classes) ? record.classes.join(', ') : '';
    return `<tr><td>${kind}</td><td>${esc(record.start)}–${esc(record.end)}</td>`
      + `<td>${esc(place)}</td><td>${esc(classes)}</td></tr>`;
  }).join('');
  setMarkup(byId('inspect'), '<table><thead><tr><th>Rodzaj</th><th>Godziny</th><th>Sala / miejsce</th>'
    + `<th>Klasa</th></tr></thead><tbody>${rows}</tbody></table>`);
}
