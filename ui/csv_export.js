// The office's spreadsheets: issued substitutions and recorded absences of a period as CSV that a
// Polish spreadsheet program opens with the right letters and columns: UTF-8 with a byte-order
// mark, semicolons between fields, CRLF between lines, fields quoted where needed.
import { versionsInForce } from './ledger.js';
import { zone, isoDate, once, isRecord } from './format.js';

const text = (value) => (value === undefined || value === null ? '' : String(value));
const pad = (n) => String(n).padStart(2, '0');

// A field as written. A spreadsheet would run a field that starts like a formula (names and place
// labels come from the user's files), so such a field gets a leading apostrophe, which makes it
// plain text there. A field holding a separator, a quote, a line break or outer spaces is quoted.
export function csvField(value) {
  let field = text(value);
  if (/^[=+\-@\t\r]/.test(field)) field = `'${field}`;
  return /[;"\r\n]|^\s|\s$/.test(field) ? `"${field.replace(/"/g, '""')}"` : field;
}

export function csvText(header, records) {
  return `\uFEFF${[header, ...records].map((record) => record.map(csvField).join(';')).join('\r\n')}\r\n`;
}

// An ISO timestamp as local date and time, in a form spreadsheets read as one.
export function localMoment(iso) {
  const moment = new Date(iso);
  if (Number.isNaN(moment.getTime())) return text(iso);
  return `${isoDate(moment)} ${pad(moment.getHours())}:${pad(moment.getMinutes())}:${pad(moment.getSeconds())}`;
}

export const SUBSTITUTION_HEADER = ['Data', 'Godzina', 'Miejsce dyżuru', 'Za nieobecnego nauczyciela',
  'Nauczyciel zastępujący', 'Wersja', 'Wydano'];

// Every row of the versions in force of the period, by date and then in the version's own order.
export function substitutionRecords(doc, from, to) {
  const records = [];
  for (const { day, version } of versionsInForce(doc, from, to)) {
    for (const row of Array.isArray(version.rows) ? version.rows : []) {
      if (!isRecord(row)) continue;
      records.push([day, `${text(row.start)}–${text(row.end)}`, zone(row.zone, row.zoneLabel), row.original,
        row.teacher, version.version, localMoment(version.created)]);
    }
  }
  return records;
}

export const ABSENCE_HEADER = ['Nauczyciel', 'Od', 'Do', 'Godziny'];

const collator = once(() => new Intl.Collator('pl'));

// Every absence that touches the period, by first day and then name. Hours as the absences tab
// shows them: an absence is hourly only with both its start and its end.
export function absenceRecords(doc, from, to) {
  return (Array.isArray(doc.absences) ? doc.absences : [])
    .filter((a) => isRecord(a) && typeof a.from === 'string' && typeof a.to === 'string' && a.from <= to && a.to >= from)
    .sort((a, b) => (a.from < b.from ? -1 : a.from > b.from ? 1 : collator().compare(text(a.teacher), text(b.teacher))))
    .map((a) => [a.teacher, a.from, a.to, a.start && a.end ? `${a.start}–${a.end}` : 'Cały dzień']);
}
