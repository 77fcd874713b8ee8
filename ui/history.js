// Issued plans: the history list of every stored version, and the school's name on printouts.
import { byId, esc, fmt, fmtMoment, notify, setMarkup } from './format.js';
import { printDoc, printSlips, schoolName } from './printing.js';

export function renderHistory(shell) {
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
        + '</div><div class="history-actions">'
        + `<button type="button" data-print="${esc(`${day}|${version.version}`)}">Podgląd / drukuj</button>`
        + `<button type="button" data-slips="${esc(`${day}|${version.version}`)}">Kartki dla zastępców</button>`
        + '</div></div>');
    }
  }
  setMarkup(byId('historyRows'), entries.length
    ? entries.join('')
    : '<p class="hint">Nie wydano jeszcze żadnego planu.</p>');

  const field = byId('schoolName');
  if (document.activeElement !== field) field.value = schoolName(shell.doc);
}

export function setupHistory(shell) {
  byId('historyRows').addEventListener('click', (event) => {
    const button = event.target.closest('button[data-print], button[data-slips]');
    if (!button) return;
    const target = button.dataset.print ?? button.dataset.slips;
    const cut = target.lastIndexOf('|');
    const print = button.dataset.print !== undefined ? printDoc : printSlips;
    print(shell.doc, target.slice(0, cut), Number(target.slice(cut + 1)));
  });
  byId('schoolForm').addEventListener('submit', (event) => {
    event.preventDefault();
    const name = byId('schoolName').value.trim();
    if (name === schoolName(shell.doc)) return;
    shell.mutate(() => {
      shell.doc.schoolName = name;
      notify(name ? 'Zapisano nazwę szkoły na wydrukach.' : 'Usunięto nazwę szkoły z wydruków.', true);
    }, { label: 'zmiana nazwy szkoły na wydrukach' });
  });
}
