// The "Obciążenie" tab: how extra duty was shared among the teachers in a period (a bar chart of
// extra minutes with the school's average, and a table), and the two CSV files for the office.
// Everything comes from the issued plans; nothing here changes the document.
import { byId, esc, fmt, notify, plural, setMarkup, once } from './format.js';
import { ledger, periodOf } from './ledger.js';
import { csvText, substitutionRecords, SUBSTITUTION_HEADER, absenceRecords, ABSENCE_HEADER } from './csv_export.js';
import { offerDownload } from './download.js';

const BAD_RANGE = 'Wybierz zakres dat: początek nie może być późniejszy niż koniec.';

const decimal = once(() => new Intl.NumberFormat('pl-PL', { maximumFractionDigits: 1 }));
const percent = once(() => new Intl.NumberFormat('pl-PL', { style: 'percent', maximumFractionDigits: 1 }));

const minutes = (n) => plural(n, 'minuta', 'minuty', 'minut');
const duties = (n) => plural(n, 'dyżur', 'dyżury', 'dyżurów');

// The period the tab shows: the week, month or school year of the board's date, or the range in
// the two date fields; null when that range is incomplete or reversed.
function chosenPeriod(shell) {
  const kind = byId('workloadPeriod').value;
  if (kind !== 'range') return periodOf(kind, shell.date());
  const from = byId('workloadFrom').value;
  const to = byId('workloadTo').value;
  return from && to && from <= to ? { from, to } : null;
}

const rangeText = ({ from, to }) => `${fmt(from)} – ${fmt(to)}`;

// Drawn only while its tab is shown (showing a tab redraws): a long table and chart that nobody
// sees would otherwise be rebuilt on every change of the board's date.
export function renderWorkload(shell) {
  if (byId('workload').hidden) return;
  const period = chosenPeriod(shell);
  if (period && byId('workloadPeriod').value !== 'range') {
    byId('workloadFrom').value = period.from;
    byId('workloadTo').value = period.to;
  }
  if (!period) {
    byId('workloadSummary').textContent = BAD_RANGE;
    setMarkup(byId('workloadChart'), '');
    setMarkup(byId('workloadRows'), '');
    return;
  }
  const book = ledger(shell.doc, Engine, period.from, period.to);
  byId('workloadSummary').textContent = book.totalDuties
    ? `${rangeText(period)}: ${plural(book.totalDuties, 'dodatkowy dyżur', 'dodatkowe dyżury', 'dodatkowych dyżurów')}`
      + ` w wydanych planach, razem ${minutes(book.totalMinutes)}; średnio ${decimal().format(book.average)} min na nauczyciela.`
    : `${rangeText(period)}: w wydanych planach nie ma dodatkowych dyżurów.`;
  setMarkup(byId('workloadChart'), book.lines.length ? chart(book) : '');
  // The table usually starts below the chart: laid out only when it comes into view.
  byId('workloadTable').style.containIntrinsicBlockSize = `auto ${40 + book.lines.length * 38}px`;
  setMarkup(byId('workloadRows'), book.lines.length
    ? book.lines.map(tableRow).join('')
    : '<tr><td colspan="5">Brak nauczycieli — wgraj plan nauczycieli w zakładce „Plany szkoły”.</td></tr>');
}

const FAR_NOTE = 'wyraźnie powyżej średniej';

function tableRow(line) {
  return `<tr${line.farAbove ? ' class="far-above"' : ''}><td>${esc(line.teacher)}`
    + `${line.farAbove ? ` <span class="far-note">${FAR_NOTE}</span>` : ''}</td>`
    + `<td class="num">${line.duties}</td><td class="num">${line.minutes}</td>`
    + `<td class="num">${line.regular}</td><td class="num">${percent().format(line.share)}</td></tr>`;
}

// Horizontal bars, one per teacher in the ledger's order: names in a fixed column on the left,
// minutes in one on the right, and the bars between them as a share of the remaining width, so the
// chart fits any window without scaling its text. The average is an amber rule across all bars.
// A long chart is drawn in parts of twenty bars that the browser lays out only when they come into
// view, so a school of a hundred teachers shows its first bars at once.
const NAME_WIDTH = 190;
const VALUE_WIDTH = 44;
const PART = 20;

function chart(book) {
  const { lines, average } = book;
  const row = lines.length > 40 ? 16 : 24;
  const most = Math.max(average, ...lines.map((line) => line.minutes), 1);
  const span = (value) => `calc((100% - ${NAME_WIDTH + VALUE_WIDTH}px) * ${(value / most).toFixed(4)})`;
  const bar = (line, y) => `<g class="${line.farAbove ? 'bar far-above' : 'bar'}">`
    + `<title>${esc(line.teacher)}: ${minutes(line.minutes)}, ${duties(line.duties)}${line.farAbove ? `, ${FAR_NOTE}` : ''}</title>`
    + `<text x="${NAME_WIDTH - 8}" y="${y + row / 2}" text-anchor="end" dominant-baseline="central">${esc(line.teacher)}</text>`
    + `<rect y="${y + 2}" height="${row - 4}" style="x:${NAME_WIDTH}px;width:${span(line.minutes)}"></rect>`
    + `<text class="value" x="100%" y="${y + row / 2}" text-anchor="end" dominant-baseline="central">${line.minutes}</text></g>`;
  const averageRule = (height) => `<rect class="average" y="0" height="${height}"`
    + ` style="x:calc(${NAME_WIDTH}px + ${span(average)});width:2px"></rect>`;
  const parts = [];
  for (let first = 0; first < lines.length; first += PART) {
    const some = lines.slice(first, first + PART);
    const height = some.length * row;
    parts.push(`<div class="chart-part" style="contain-intrinsic-block-size:auto ${height}px">`
      + `<svg class="workload-chart" width="100%" height="${height}">`
      + `${some.map((line, i) => bar(line, i * row)).join('')}${averageRule(height)}</svg></div>`);
  }
  const averageText = `${decimal().format(average)} min`;
  return `<p class="chart-legend">Minuty dodatkowych dyżurów; pionowa linia: średnia szkoły, ${averageText}</p>`
    + `<div class="chart-bars" role="img" aria-label="Minuty dodatkowych dyżurów na nauczyciela; średnia szkoły ${averageText}">`
    + `${parts.join('')}</div>`;
}

export function setupWorkload(shell) {
  byId('workloadPeriod').addEventListener('change', () => renderWorkload(shell));
  // Typing a date makes the chosen range the period.
  for (const id of ['workloadFrom', 'workloadTo']) {
    byId(id).addEventListener('change', () => {
      byId('workloadPeriod').value = 'range';
      renderWorkload(shell);
    });
  }
  byId('exportSubstitutions').addEventListener('click', () => exportCsv(shell, SUBSTITUTIONS));
  byId('exportAbsences').addEventListener('click', () => exportCsv(shell, ABSENCES));
}

const SUBSTITUTIONS = {
  header: SUBSTITUTION_HEADER,
  records: substitutionRecords,
  file: 'zastepstwa',
  none: 'Brak wydanych zastępstw w okresie',
  counted: (n) => plural(n, 'zastępstwo', 'zastępstwa', 'zastępstw'),
};

const ABSENCES = {
  header: ABSENCE_HEADER,
  records: absenceRecords,
  file: 'nieobecnosci',
  none: 'Brak zapisanych nieobecności w okresie',
  counted: (n) => plural(n, 'nieobecność', 'nieobecności', 'nieobecności'),
};

function exportCsv(shell, kind) {
  const period = chosenPeriod(shell);
  if (!period) {
    notify(BAD_RANGE);
    return;
  }
  const records = kind.records(shell.doc, period.from, period.to);
  if (!records.length) {
    notify(`${kind.none} ${rangeText(period)}. Nie utworzono pliku.`);
    return;
  }
  offerDownload(new Blob([csvText(kind.header, records)], { type: 'text/csv;charset=utf-8' }),
    `Pelivo-${kind.file}-${period.from}-${period.to}.csv`);
  notify(`Pobrano plik CSV: ${kind.counted(records.length)} z okresu ${rangeText(period)}.`, true);
}
