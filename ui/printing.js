// Printouts: every print document is a complete page written into the frame of the print preview,
// from which the browser prints it or saves it as PDF. A printout always shows a stored version,
// never the working draft.
import { byId, esc, fmt, fmtMoment, zone } from './format.js';
import { CHANGE_KINDS, rowChanges, releasedTeachers } from './changes.js';

// The school's name printed under the title of every print document; empty when none is known.
export const schoolName = (doc) => (typeof doc.schoolName === 'string' ? doc.schoolName : '');

// What the preview shows: one version of one date, as the day's plan or as slips.
let shown = null;

// Binds the preview's own buttons; none changes the document.
export function setupPrinting(shell) {
  byId('printPlan').addEventListener('click', () => shown && printDoc(shell.doc, shown.day, shown.number));
  byId('printSlips').addEventListener('click', () => shown && printSlips(shell.doc, shown.day, shown.number));
  byId('printNow').addEventListener('click', () => {
    const view = byId('printFrame').contentWindow;
    view.focus();
    view.print();
  });
  byId('closePrint').addEventListener('click', () => byId('printDialog').close());
}

// Opens the print preview (modal) and writes the page into its frame in one piece, replacing what
// the frame held before. `view` names what it shows, so the preview can offer the other view.
function showPrint(html, view) {
  shown = view;
  byId('printPlan').setAttribute('aria-pressed', String(view.kind === 'plan'));
  byId('printSlips').setAttribute('aria-pressed', String(view.kind === 'slips'));
  const dialog = byId('printDialog');
  if (!dialog.open) dialog.showModal();
  const page = byId('printFrame').contentDocument;
  page.open();
  page.write(html);
  page.close();
}

const versionsOf = (doc, day) => (doc.publications && doc.publications[day]) || [];

// The print preview of one stored version of one date.
export function printDoc(doc, day, number) {
  const versions = versionsOf(doc, day);
  const version = versions.find((v) => v.version === number);
  if (!version) return;
  const latest = versions[versions.length - 1];
  let status;
  if (version.version !== latest.version) status = `NIE OBOWIĄZUJE — zastąpiony wersją ${latest.version}`;
  else if (version.version > 1) status = `PLAN ZMIENIONY — wersja ${version.version}. Wszystkie poprzednie wersje na ${fmt(day)} nie obowiązują.`;
  else status = `Wersja ${version.version}`;
  const previous = versions.find((v) => v.version === number - 1);
  showPrint(planPage(doc, day, version, status, previous), { kind: 'plan', day, number });
}

const PRINT_STYLE = `
@page { size: A4; margin: 15mm; }
body { font: 13px "Segoe UI", sans-serif; color: #222; max-width: 1000px; margin: 35px auto; padding: 0 25px; }
h1 { font-size: 25px; margin: 0 0 6px; }
h2 { font-size: 18px; margin: 18px 0 0; }
.school { margin: 0; font-size: 14px; }
.status { border: 2px solid #333; padding: 13px; font-weight: bold; margin: 22px 0; }
table { width: 100%; border-collapse: collapse; }
th, td { border: 1px solid #aaa; padding: 12px; text-align: left; vertical-align: top; }
th { background: #eee; font-size: 12px; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
small { font-size: 11px; }
footer { margin-top: 22px; color: #666; font-size: 10px; }
h3 { font-size: 15px; margin: 26px 0 10px; }
.changes ul { margin: 0; padding-left: 20px; }
.changes li { margin: 4px 0; break-inside: avoid; }
.changes p { margin: 10px 0 0; }
@media print { body { margin: 0; padding: 0; max-width: none; } }
`;

const weekdayOf = (day) => Engine.days[Engine.weekday(day)] ?? 'Dzień wolny';

// The rows that changed since the version before, and who is released from cover: a list rather
// than a table, so that the plan's own table stays the only one on the page.
function changesSection(version, previous) {
  const changes = rowChanges(previous.rows || [], version.rows || []);
  const released = releasedTeachers(changes);
  const place = (item) => `${esc(item.start)}–${esc(item.end)} ${esc(zone(item.zone, item.zoneLabel))}`;
  const items = changes.length
    ? changes.map((item) => `<li><strong>${place(item)}</strong>, za ${esc(item.original)}: ${esc(CHANGE_KINDS[item.kind])}`
      + ` — było: ${esc(item.was || 'bez zastępcy')}, jest: ${esc(item.now || (item.kind === 'gone' ? 'zastępstwo odwołane' : 'bez zastępcy'))}</li>`).join('')
    : '<li>Przydziały zastępców bez zmian.</li>';
  return `<section class="changes"><h3>Zmiany względem wersji ${esc(previous.version)}</h3><ul>${items}</ul>`
    + (released.length
      ? `<p><strong>Zwolnieni z zastępstw:</strong> ${released.map((r) => `${esc(r.teacher)} (${r.rows.map(place).join(', ')})`).join('; ')}</p>`
      : '')
    + '</section>';
}

function planPage(doc, day, version, status, previous) {
  const rows = version.rows || [];
  const body = rows.length
    ? rows.map((row) => '<tr>'
      + `<td>${esc(row.start)}–${esc(row.end)}</td>`
      + `<td>${esc(zone(row.zone, row.zoneLabel))}</td>`
      + `<td>${esc(row.original)}</td>`
      + `<td>${esc(row.teacher)}${row.override ? '<br><small>Przydział ręczny mimo niedostępności</small>' : ''}</td>`
      + '</tr>').join('')
    : '<tr><td colspan="4">Brak zastępstw na ten dzień. Poprzednie przydziały zastępstw, jeśli były wydane, zostają odwołane.</td></tr>';
  return '<!doctype html><html lang="pl"><head><meta charset="utf-8">'
    + `<title>${esc(`Zastępstwa ${day} v${version.version}`)}</title><style>${PRINT_STYLE}</style></head><body>`
    + '<h1>Zastępstwa na dyżurach nauczycieli</h1>'
    + `<p class="school">${esc(schoolName(doc))}</p>`
    + `<h2>${esc(weekdayOf(day))}, ${esc(fmt(day))}</h2>`
    + `<div class="status">${esc(status)}</div>`
    + '<table><thead><tr><th>Godzina</th><th>Miejsce dyżuru</th><th>Za nieobecnego nauczyciela</th><th>Nauczyciel zastępujący</th></tr></thead>'
    + `<tbody>${body}</tbody></table>`
    + (previous ? changesSection(version, previous) : '')
    + `<footer>Data planu: ${esc(fmt(day))} · Wersja ${esc(version.version)} · Wydano: ${esc(fmtMoment(version.created))}`
    + '<br>Wydruk dotyczy zastępstw na dyżurach. Pozostałe dyżury odbywają się zgodnie ze stałym grafikiem.</footer>'
    + '</body></html>';
}

// ---- Slips for substitutes ----------------------------------------------------------------------

const SLIP_STYLE = `
@page { size: A4; margin: 10mm; }
body { font: 12px "Segoe UI", sans-serif; color: #222; margin: 20px; }
h1 { font-size: 18px; margin: 0 0 12px; }
.slips { display: grid; grid-template-columns: 1fr 1fr; }
.slip { border: 1px dashed #555; padding: 6mm 7mm; break-inside: avoid; page-break-inside: avoid; min-height: 62mm; }
.slip h2 { font-size: 17px; margin: 2px 0 4px; }
.slip .meta { margin: 0 0 8px; color: #444; }
.slip .kind { font-size: 10px; letter-spacing: .08em; text-transform: uppercase; color: #444; margin: 0; }
.slip table { width: 100%; border-collapse: collapse; }
.slip th, .slip td { border-bottom: 1px solid #bbb; padding: 5px 4px; text-align: left; vertical-align: top; }
.slip th { font-size: 10px; }
.slip .new { font-weight: bold; }
.slip .tag { display: inline-block; border: 1px solid #222; padding: 0 4px; margin-left: 4px; font-size: 9px; font-weight: bold; }
.slip .released { margin: 10px 0 0; }
.slip .released li { text-decoration: line-through; }
.slip footer { margin-top: 8px; color: #555; font-size: 10px; }
.none { font-size: 14px; }
@media print { body { margin: 0; } h1 { display: none; } }
`;

// One slip per substitute of a stored version: their duties that day, and from version 2 on what
// is new for them; each teacher released from cover since the version before gets a slip too.
export function printSlips(doc, day, number) {
  const versions = versionsOf(doc, day);
  const version = versions.find((v) => v.version === number);
  if (!version) return;
  const previous = versions.find((v) => v.version === number - 1);
  showPrint(slipsPage(doc, day, version, previous), { kind: 'slips', day, number });
}

function slipsPage(doc, day, version, previous) {
  const rows = version.rows || [];
  const earlier = previous ? previous.rows || [] : [];
  const held = new Set(earlier.map((row) => `${row.key}\u0000${row.teacher}`));
  const released = previous ? releasedTeachers(rowChanges(earlier, rows)) : [];
  const releasedOf = new Map(released.map((r) => [r.teacher, r.rows]));
  const collator = new Intl.Collator('pl');
  const teachers = [...new Set([...rows.map((row) => row.teacher).filter(Boolean), ...releasedOf.keys()])]
    .sort(collator.compare);
  const title = `${weekdayOf(day)}, ${fmt(day)} · wersja ${version.version}`;
  const place = (row) => zone(row.zone, row.zoneLabel);

  const slips = teachers.map((teacher) => {
    const mine = rows.filter((row) => row.teacher === teacher);
    const gone = releasedOf.get(teacher) || [];
    const duties = mine.map((row) => {
      const isNew = Boolean(previous) && !held.has(`${row.key}\u0000${teacher}`);
      return `<tr${isNew ? ' class="new"' : ''}><td>${esc(row.start)}–${esc(row.end)}${isNew ? '<span class="tag">NOWE</span>' : ''}</td>`
        + `<td>${esc(place(row))}</td><td>za ${esc(row.original)}</td></tr>`;
    }).join('');
    return '<div class="slip">'
      + `<p class="kind">${mine.length ? 'Zastępstwo na dyżurze' : 'Zwolnienie z zastępstwa'}</p>`
      + `<h2>${esc(teacher)}</h2><p class="meta">${esc(title)}</p>`
      + (mine.length
        ? `<table><thead><tr><th>Godzina</th><th>Miejsce dyżuru</th><th>Za kogo</th></tr></thead><tbody>${duties}</tbody></table>`
        : '')
      + (gone.length
        ? `<div class="released"><strong>Nie obowiązuje już (zwolnienie z zastępstwa):</strong><ul>${gone.map((row) => `<li>${esc(row.start)}–${esc(row.end)} ${esc(place(row))}, za ${esc(row.original)}</li>`).join('')}</ul></div>`
        : '')
      + `<footer>${esc(schoolName(doc))}${schoolName(doc) ? ' · ' : ''}Wydano: ${esc(fmtMoment(version.created))}</footer>`
      + '</div>';
  });
  return '<!doctype html><html lang="pl"><head><meta charset="utf-8">'
    + `<title>${esc(`Kartki zastępstw ${day} v${version.version}`)}</title><style>${SLIP_STYLE}</style></head><body>`
    + `<h1>Kartki dla zastępców — ${esc(title)}</h1>`
    + (slips.length
      ? `<div class="slips">${slips.join('')}</div>`
      : '<p class="none">W tej wersji nikt nie ma zastępstw na dyżurach.</p>')
    + '</body></html>';
}
