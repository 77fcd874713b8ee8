// Small helpers shared by every area of the workspace: dates, escaping, place names, the notice.

const pad = (n) => String(n).padStart(2, '0');

// A Date as YYYY-MM-DD of the local calendar.
export function isoDate(moment) {
  return `${moment.getFullYear()}-${pad(moment.getMonth() + 1)}-${pad(moment.getDate())}`;
}

export function today() {
  return isoDate(new Date());
}

// The date of the board; an emptied field stands for today.
export function date() {
  return document.getElementById('date').value || today();
}

// A YYYY-MM-DD text as a local Date at noon, so no time zone shift can move it to the day before.
export function noon(day) {
  const [y, m, d] = String(day).split('-').map(Number);
  return new Date(y, m - 1, d, 12);
}

export function fmt(day) {
  const moment = noon(day);
  return Number.isNaN(moment.getTime()) ? String(day ?? '') : moment.toLocaleDateString('pl-PL');
}

// An ISO timestamp as local date and time.
export function fmtMoment(text) {
  const moment = new Date(text);
  return Number.isNaN(moment.getTime()) ? String(text ?? '') : moment.toLocaleString('pl-PL');
}

const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function esc(value) {
  return String(value ?? '').replace(/[&<>"']/g, (c) => ENTITIES[c]);
}

export function zone(z, label) {
  return label ? label : z;
}

export function notify(text, good = false) {
  const line = document.getElementById('notice');
  line.textContent = text;
  line.className = good ? 'success' : '';
}
