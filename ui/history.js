// Issued plans: the history list, the school's name on printouts, and the print preview of any
// stored version. A printout always shows a stored version, never the working draft.

const byId = (id) => document.getElementById(id);

export function renderHistory(shell) {
  const { esc, fmt, fmtMoment } = shell;
  const publications = shell.doc.publications || {};
  const entries = [];
  for (const day of Object.keys(publications).sort().reverse()) {
    const versions = publications[day] || [];
    for (let i = versions.length - 1; i >= 0; i -= 1) {
      const version = versions[i];
      const current = version.version === versions.length;
      const status = current ? 'OBOWIĄZUJĄCY' : `NIE OBOWIĄZUJE — zastąpiony wersją ${versions.length}`;
      entries.push('<div class="history-item"><div>'
        + `<strong>${esc(fmt(day))} · wersja ${esc(version.version)}</strong>`
        + `<small><span${current ? ' class="current"' : ''}>${esc(status)}</span> · wydano ${esc(fmtMoment(version.created))}</small>`
        + `</div><button type="button" data-print="${esc(`${day}|${version.version}`)}">Podgląd / drukuj</button></div>`);
    }
  }
  shell.setMarkup(byId('historyRows'), entries.length
    ? entries.join('')
    : '<p class="hint">Nie wydano jeszcze żadnego planu.</p>');

  const field = byId('schoolName');
  if (document.activeElement !== field) field.value = schoolName(shell.doc);
}

const schoolName = (doc) => (typeof doc.schoolName === 'string' ? doc.schoolName : '');

export function setupHistory(shell) {
  byId('historyRows').addEventListener('click', (event) => {
    const button = event.target.closest('button[data-print]');
    if (!button) return;
    const cut = button.dataset.print.lastIndexOf('|');
    printDoc(shell, button.dataset.print.slice(0, cut), Number(button.dataset.print.slice(cut + 1)));
  });
  byId('printNow').addEventListener('click', () => {
    const view = byId('printFrame').contentWindow;
    view.focus();
    view.print();
  });
  byId('closePrint').addEventListener('click', () => byId('printDialog').close());
  byId('schoolForm').addEventListener('submit', (event) => {
    event.preventDefault();
    const name = byId('schoolName').value.trim();
    if (name === schoolName(shell.doc)) return;
    shell.mutate(() => {
      shell.doc.schoolName = name;
      shell.notify(name ? 'Zapisano nazwę szkoły na wydrukach.' : 'Usunięto nazwę szkoły z wydruków.', true);
    });
  });
}

export function printDoc(shell, day, number) {
  const versions = (shell.doc.publications && shell.doc.publications[day]) || [];
  const version = versions.find((v) => v.version === number);
  if (!version) return;
  const latest = versions[versions.length - 1];
  let status;
  if (version.version !== latest.version) status = `NIE OBOWIĄZUJE — zastąpiony wersją ${latest.version}`;
  else if (version.version > 1) status = `PLAN ZMIENIONY — wersja ${version.version}. Wszystkie poprzednie wersje na ${shell.fmt(day)} nie obowiązują.`;
  else status = `Wersja ${version.version}`;

  const dialog = byId('printDialog');
  if (!dialog.open) dialog.showModal();
  const page = byId('printFrame').contentDocument;
  page.open();
  page.write(printPage(shell, day, version, status));
  page.close();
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

function printPage(shell, day, version, status) {
  const { Engine, esc, fmt, fmtMoment, zone } = shell;
  const weekday = Engine.days[Engine.weekday(day)] ?? 'Dzień wolny';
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
    + `<p class="school">${esc(schoolName(shell.doc))}</p>`
    + `<h2>${esc(weekday)}, ${esc(fmt(day))}</h2>`
    + `<div class="status">${esc(status)}</div>`
    + '<table><thead><tr><th>Godzina</th><th>Miejsce dyżuru</th><th>Za nieobecnego nauczyciela</th><th>Nauczyciel zastępujący</th></tr></thead>'
    + `<tbody>${body}</tbody></table>`
    + `<footer>Data planu: ${esc(fmt(day))} · Wersja ${esc(version.version)} · Wydano: ${esc(fmtMoment(version.created))}`
    + '<br>Wydruk dotyczy zastępstw na dyżurach. Pozostałe dyżury odbywają się zgodnie ze stałym grafikiem.</footer>'
    + '</body></html>';
}
