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

// One formatter for all dates: building a new one per call (as toLocaleDateString does) costs more
// than the rest of a long list's redraw. Same output as toLocaleDateString('pl-PL').
const DAY_FORMAT = new Intl.DateTimeFormat('pl-PL');
const MOMENT_FORMAT = new Intl.DateTimeFormat('pl-PL', {
  year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric',
});
const formattedDays = new Map();

export function fmt(day) {
  const key = String(day ?? '');
  let text = formattedDays.get(key);
  if (text === undefined) {
    const moment = noon(key);
    text = Number.isNaN(moment.getTime()) ? key : DAY_FORMAT.format(moment);
    formattedDays.set(key, text);
  }
  return text;
}

// An ISO timestamp as local date and time.
export function fmtMoment(text) {
  const moment = new Date(text);
  return Number.isNaN(moment.getTime()) ? String(text ?? '') : MOMENT_FORMAT.format(moment);
}

const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function esc(value) {
  return String(value ?? '').replace(/[&<>"']/g, (c) => ENTITIES[c]);
}

export function zone(z, label) {
  return label ? label : z;
}

// Sets an element's markup unless it already holds exactly this markup, so a long list that did
// not change is not parsed and rebuilt again on every redraw. Handlers never patch the DOM by
// hand, so what was drawn last is what the element holds.
const drawn = new WeakMap();

export function setMarkup(element, html) {
  if (drawn.get(element) === html) return;
  element.innerHTML = html;
  drawn.set(element, html);
}

export function notify(text, good = false) {
  const line = document.getElementById('notice');
  line.textContent = text;
  line.className = good ? 'success' : '';
}
