// Printouts: every print document is a complete page written into the frame of the print preview,
// from which the browser prints it or saves it as PDF. A printout always shows a stored version,
// never the working draft.
import { byId, esc, fmt, fmtMoment, zone } from './format.js';

// The school's name printed under the title of every print document; empty when none is known.
export const schoolName = (doc) => (typeof doc.schoolName === 'string' ? doc.schoolName : '');

// Binds the preview's own buttons; neither changes the document.
export function setupPrinting() {
  byId('printNow').addEventListener('click', () => {
    const view = byId('printFrame').contentWindow;
    view.focus();
    view.print();
  });
  byId('closePrint').addEventListener('click', () => byId('printDialog').close());
}

// Opens the print preview (modal) and writes the page into its frame in one piece, replacing what
// the frame held before.
export function showPrint(html) {
  const dialog = byId('printDialog');
  if (!dialog.open) dialog.showModal();
  const page = byId('printFrame').contentDocument;
  page.open();
  page.write(html);
  page.close();
}

// The print preview of one stored version of one date.
export function printDoc(doc, day, number) {
  const versions = (doc.publications && doc.publications[day]) || [];
  const version = versions.find((v) => v.version === number);
  if (!version) return;
  const latest = versions[versions.length - 1];
  let status;
  if (version.version !== latest.version) status = `NIE OBOWIĄZUJE — zastąpiony wersją ${latest.version}`;
  else if (version.version > 1) status = `PLAN ZMIENIONY — wersja ${version.version}. Wszystkie poprzednie wersje na ${fmt(day)} nie obowiązują.`;
  else status = `Wersja ${version.version}`;
  showPrint(planPage(doc, day, version, status));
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
@media print { body { margin: 0; padding: 0; max-width: none; } }
`;

const weekdayOf = (day) => Engine.days[Engine.weekday(day)] ?? 'Dzień wolny';

function planPage(doc, day, version, status) {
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
    + `<footer>Data planu: ${esc(fmt(day))} · Wersja ${esc(version.version)} · Wydano: ${esc(fmtMoment(version.created))}`
    + '<br>Wydruk dotyczy zastępstw na dyżurach. Pozostałe dyżury odbywają się zgodnie ze stałym grafikiem.</footer>'
    + '</body></html>';
}
