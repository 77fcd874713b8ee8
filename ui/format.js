// Small helpers shared by every area of the workspace: the page's elements, dates, escaping,
// place names, Polish number forms, search folding and the notice line.

export const byId = (id) => document.getElementById(id);

// The text to show for a failure; the PDF library and the network can throw things that are not Errors.
// A plain record of a (possibly hand-edited) document, not an array or null.
export const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

export const messageOf = (failure) => (failure && failure.message) || String(failure);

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
  return byId('date').value || today();
}

// A YYYY-MM-DD text as a local Date at noon, so no time zone shift can move it to the day before.
export function noon(day) {
  const [y, m, d] = String(day).split('-').map(Number);
  return new Date(y, m - 1, d, 12);
}

// Building an Intl formatter or collator costs milliseconds (the first of a kind loads the locale's
// data), so each is built when first used rather than while the page starts.
export function once(make) {
  let made;
  return () => (made ??= make());
}

// One formatter for all dates: building a new one per call (as toLocaleDateString does) costs more
// than the rest of a long list's redraw. Same output as toLocaleDateString('pl-PL').
const dayFormat = once(() => new Intl.DateTimeFormat('pl-PL'));
const momentFormat = once(() => new Intl.DateTimeFormat('pl-PL', {
  year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric',
}));
const formattedDays = new Map();

export function fmt(day) {
  const key = String(day ?? '');
  let text = formattedDays.get(key);
  if (text === undefined) {
    const moment = noon(key);
    text = Number.isNaN(moment.getTime()) ? key : dayFormat().format(moment);
    formattedDays.set(key, text);
  }
  return text;
}

// An ISO timestamp as local date and time.
export function fmtMoment(text) {
  const moment = new Date(text);
  return Number.isNaN(moment.getTime()) ? String(text ?? '') : momentFormat().format(moment);
}

const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function esc(value) {
  return String(value ?? '').replace(/[&<>"']/g, (c) => ENTITIES[c]);
}

export function zone(z, label) {
  return label ? label : z;
}

// The Polish noun form for a count: one for 1, few for 2–4, 22–24, 32–34 … (but not 12–14),
// many for everything else (0, 5–21, 25–31 …).
export function pluralForm(n, one, few, many) {
  const count = Math.abs(Number(n));
  if (count === 1) return one;
  const last = count % 10;
  const lastTwo = count % 100;
  if (Number.isInteger(count) && last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) return few;
  return many;
}

// The count followed by its noun: plural(3, 'dyżur', 'dyżury', 'dyżurów') is "3 dyżury".
export function plural(n, one, few, many) {
  return `${n} ${pluralForm(n, one, few, many)}`;
}

// A text folded for searching: lower case by Polish rules, without diacritics, so that "woj" finds
// Wójcik and "ZOLW" finds Żółw. Ł has no decomposition and is folded by hand.
export function fold(text) {
  return String(text ?? '').toLocaleLowerCase('pl-PL').normalize('NFD').replace(/\p{M}+/gu, '').replace(/ł/g, 'l');
}

// Whether a name matches what the user typed into a search field (trimmed, folded).
export function matchesSearch(name, query) {
  return fold(name).includes(fold(String(query ?? '').trim()));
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

// Every new message withdraws the offer to undo; the change step makes it again after a step that
// can be taken back.
export function notify(text, good = false) {
  const line = byId('notice');
  line.textContent = text;
  line.className = good ? 'success' : '';
  byId('undo').hidden = true;
}
