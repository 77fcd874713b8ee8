// Plan import: turns the user's CSV, JSON, DOCX and PDF files into validated lesson, room and duty
// records. Everything here is a pure function over plain records except the file reading, the
// DOCX request and the PDF library, so Node tests the readers directly.

const days = ['Poniedziałek', 'Wtorek', 'Środa', 'Czwartek', 'Piątek'];

const MAX_FILE_BYTES = 25 * 1024 * 1024;

// White space as the import understands it: ASCII white space, no-break space, the byte-order
// mark, the line and paragraph separators and the Zs category. Written out rather than \s so the
// set does not depend on the engine.
const WS = '\\t\\n\\v\\f\\r \\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000\\ufeff';
const WS_RUN = new RegExp(`[${WS}]+`, 'g');

function isWhiteCode(c) {
  if (c <= 32) return c === 32 || (c >= 9 && c <= 13);
  if (c < 0xa0) return false;
  return c === 0xa0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) || c === 0x2028 || c === 0x2029
    || c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff;
}
const isWhite = (ch) => ch !== undefined && ch.length === 1 && isWhiteCode(ch.charCodeAt(0));

function trim(text) {
  let start = 0;
  let end = text.length;
  while (start < end && isWhiteCode(text.charCodeAt(start))) start++;
  while (end > start && isWhiteCode(text.charCodeAt(end - 1))) end--;
  return start === 0 && end === text.length ? text : text.slice(start, end);
}

// Most names and places are printable ASCII with single spaces, which normalisation leaves alone.
const ALREADY_NORMAL = /^[\x21-\x7e]+(?: [\x21-\x7e]+)*$/;

function norm(value) {
  const text = String(value);
  if (ALREADY_NORMAL.test(text)) return text;
  return trim(text.normalize('NFC').replace(WS_RUN, ' '));
}

const isMissing = (v) => v === undefined || v === null || v === false || v === 0 || v === '';

const lowerPl = (text) => text.toLocaleLowerCase('pl');

// Simple (one character to one character) case folding, so that "ignoring letter case" never
// changes a text's length and positions found in the folded text hold in the original.
function foldChar(ch) {
  if (ch === '\u0131') return ch; // dotless i has no simple folding of its own
  const up = ch.toUpperCase();
  const base = [...up].length === 1 ? up : ch;
  const low = base.toLowerCase();
  return [...low].length === 1 ? low : ch;
}
const foldCache = new Map();
function fold(text) {
  let out = '';
  for (const ch of text) {
    if (ch < '\u0080') { out += ch >= 'A' && ch <= 'Z' ? String.fromCharCode(ch.charCodeAt(0) + 32) : ch; continue; }
    let f = foldCache.get(ch);
    if (f === undefined) { f = foldChar(ch); foldCache.set(ch, f); }
    out += f;
  }
  return out;
}

const fail = (message) => { throw new Error(message); };

// ---------------------------------------------------------------------------------------------
// Field conversions

function dayOf(value) {
  if (typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= 4) return value + 0;
  const text = trim(String(value));
  if (/^[0-4]$/.test(text)) return Number(text);
  const exact = days.indexOf(text);
  if (exact !== -1) return exact;
  const folded = fold(text);
  return FOLDED_DAYS.indexOf(folded);
}

const FOLDED_DAYS = days.map(fold);

const CLOCK_IN = /^([0-9]{1,2}):([0-5][0-9])(?::00)?$/;
const TIME_RULE = /^([01][0-9]|2[0-3]):[0-5][0-9]$/;

function clock(value) {
  if (typeof value === 'string' && value.length === 5 && TIME_RULE.test(value)) return value;
  const text = trim(value === undefined || value === null ? '' : String(value));
  const m = CLOCK_IN.exec(text);
  if (!m) return value;
  return `${m[1].padStart(2, '0')}:${m[2]}`;
}

const isTime = (v) => typeof v === 'string' && TIME_RULE.test(v);

const DECIMAL = /^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$/;
const PREFIXED = /^0(?:[xX][0-9a-fA-F]+|[oO][0-7]+|[bB][01]+)$/;

function readNumber(value) {
  if (typeof value === 'number') return value;
  if (value === null || value === false) return 0;
  if (value === true) return 1;
  if (typeof value !== 'string') return NaN;
  const text = trim(value);
  if (text === '') return 0;
  if (DECIMAL.test(text) || PREFIXED.test(text)) return Number(text);
  return NaN;
}

const isWhole = (n) => Number.isInteger(n);

// Classes written as text are split at spaces and commas only; tabs and other white space stay
// inside a name, as the templates' users type "1a 2b" or "1a,2b".
function classList(value, n) {
  if (typeof value === 'string') {
    // Runs of separators split once, so empty pieces can stand only at the ends.
    const pieces = value.split(/[ ,]+/);
    if (pieces[pieces.length - 1] === '') pieces.pop();
    if (pieces[0] === '') pieces.shift();
    return pieces;
  }
  if (Array.isArray(value)) return value.slice();
  fail(`Błędne klasy, wpis ${n}`);
}

// ---------------------------------------------------------------------------------------------
// Teacher names of duty schedules

const NOT_WORDISH = /[^\p{L}0-9_]/u;

function initialMatch(teacher, n, foldedN) {
  let rest = String(teacher);
  if (fold(rest.slice(0, 3)) === 'ks.') rest = rest.slice(3).replace(new RegExp(`^[${WS}]+`), '');
  const parts = rest.split(' ');
  const given = parts.pop();
  const surname = parts.join(' ');
  if (surname === '' || given === '') return false;

  const foldedSurname = fold(surname);
  let surnameFound = false;
  for (let at = foldedN.indexOf(foldedSurname); at !== -1; at = foldedN.indexOf(foldedSurname, at + 1)) {
    const before = at === 0 || isWhite(foldedN[at - 1]);
    const end = at + foldedSurname.length;
    const after = end === foldedN.length || isWhite(foldedN[end]);
    if (before && after) { surnameFound = true; break; }
  }
  if (!surnameFound) return false;

  const initial = fold(String.fromCodePoint(given.codePointAt(0))) + '.';
  for (let at = foldedN.indexOf(initial); at !== -1; at = foldedN.indexOf(initial, at + 1)) {
    if (at === 0) return true;
    const prev = String.fromCodePoint(n.codePointAt(at - 1 - (isLowSurrogate(n, at - 1) ? 1 : 0)));
    if (NOT_WORDISH.test(prev)) return true;
  }
  return false;
}
const isLowSurrogate = (text, i) => {
  const c = text.charCodeAt(i);
  return c >= 0xdc00 && c <= 0xdfff && i > 0;
};

function canonicalName(name, S) {
  const teachers = Array.isArray(S?.teachers) ? S.teachers : [];
  const n = norm(name);
  const lowered = lowerPl(n);
  const exact = teachers.filter((t) => lowerPl(norm(t)) === lowered);
  if (exact.length === 1) return exact[0];
  const foldedN = fold(n);
  const hits = teachers.filter((t) => initialMatch(t, n, foldedN));
  if (hits.length === 1) return hits[0];
  return fail(`Nie rozpoznano jednoznacznie nauczyciela: ${name}`);
}

// ---------------------------------------------------------------------------------------------
// CSV

const csvHeaders = new Map(Object.entries({
  'nauczyciel': 'teacher',
  'dzień': 'day',
  'dzien': 'day',
  'nr lekcji': 'lesson',
  'od': 'start',
  'do': 'end',
  'sala': 'room',
  'klasy': 'classes',
  'miejsce dyżuru': 'zone',
  'pełna nazwa miejsca': 'zoneLabel',
}));

function separatorOf(text) {
  const lineEnd = text.indexOf('\n');
  const first = lineEnd === -1 ? text : text.slice(0, lineEnd);
  let semicolons = 0;
  let commas = 0;
  for (let i = 0; i < first.length; i++) {
    const c = first.charCodeAt(i);
    if (c === 59) semicolons++;
    else if (c === 44) commas++;
  }
  return semicolons > commas ? ';' : ',';
}

// Splits CSV text into rows of trimmed fields, dropping rows whose fields are all empty.
function csvRows(text) {
  const separator = separatorOf(text);
  // Without a single quote, fields end only at separators and line breaks, so the engine's own
  // split reads the file the same way as the scan below, several times faster.
  if (text.indexOf('"') === -1) return unquotedRows(text, separator);
  const sep = separator.charCodeAt(0);
  const rows = [];
  let row = [];
  let field = '';
  let chunkStart = 0;
  let quoted = false;
  let rowHasText = false;
  const closeField = (end) => {
    field = trim(field + text.slice(chunkStart, end));
    if (field !== '') rowHasText = true;
    row.push(field);
    field = '';
  };
  const closeRow = () => {
    if (rowHasText) rows.push(row);
    row = [];
    rowHasText = false;
  };
  const length = text.length;
  for (let i = 0; i < length; i++) {
    const c = text.charCodeAt(i);
    if (c === 34) {
      field += text.slice(chunkStart, i);
      if (quoted && text.charCodeAt(i + 1) === 34) {
        field += '"';
        i++;
      } else {
        quoted = !quoted;
      }
      chunkStart = i + 1;
    } else if (quoted) {
      continue;
    } else if (c === sep) {
      closeField(i);
      chunkStart = i + 1;
    } else if (c === 10 || c === 13) {
      closeField(i);
      closeRow();
      if (c === 13 && text.charCodeAt(i + 1) === 10) i++;
      chunkStart = i + 1;
    }
  }
  if (quoted) fail('Niedomknięty cudzysłów w CSV.');
  closeField(length);
  closeRow();
  return rows;
}

function unquotedRows(text, separator) {
  const rows = [];
  for (const line of text.split(/\r\n|\n|\r/)) {
    const row = line.split(separator);
    let hasText = false;
    for (let i = 0; i < row.length; i++) {
      const field = trim(row[i]);
      row[i] = field;
      if (field !== '') hasText = true;
    }
    if (hasText) rows.push(row);
  }
  return rows;
}

export function csv(text) {
  let body = String(text);
  if (body.charCodeAt(0) === 0xfeff) body = body.slice(1);
  body = trim(body);
  if (body === '') return [];
  const rows = csvRows(body);
  if (rows.length === 0) return [];
  const names = rows[0].map((header) => csvHeaders.get(lowerPl(header)) ?? header);
  if (new Set(names).size !== names.length) fail('Powtórzona nazwa kolumny w CSV.');
  // A column headed __proto__ must become an own field, not the record's prototype.
  const makeRecord = names.includes('__proto__')
    ? (row) => Object.fromEntries(names.map((name, i) => [name, row[i]]))
    : (row) => {
      const record = {};
      for (let i = 0; i < names.length; i++) record[names[i]] = row[i];
      return record;
    };
  const records = [];
  for (let r = 1; r < rows.length; r++) {
    const row = rows[r];
    if (row.length !== names.length) fail(`Nieprawidłowa liczba kolumn CSV, wiersz ${r + 1}`);
    records.push(makeRecord(row));
  }
  return records;
}

// ---------------------------------------------------------------------------------------------
// Validation

const copyFields = (raw) => (raw !== null && typeof raw === 'object' && !Array.isArray(raw) ? { ...raw } : {});

export function validateRecords(rows, kind, S) {
  if (!Array.isArray(rows) || rows.length === 0) fail('Nie odnaleziono wpisów do importu.');
  const seen = new Set();
  const out = new Array(rows.length);
  for (let i = 0; i < rows.length; i++) {
    const n = i + 1;
    const rec = copyFields(rows[i]);

    rec.day = dayOf(rec.day);
    if (rec.day === -1) fail(`Błędny dzień, wpis ${n}`);

    if (kind === 'lessons' || kind === 'duties') {
      rec.start = clock(rec.start);
      rec.end = clock(rec.end);
      if (!isTime(rec.start) || !isTime(rec.end) || !(rec.start < rec.end)) fail(`Błędne godziny, wpis ${n}`);
      rec.teacher = isMissing(rec.teacher) ? '' : norm(rec.teacher);
      if (rec.teacher === '') fail(`Brak nauczyciela, wpis ${n}`);
      if (kind === 'duties') rec.teacher = canonicalName(rec.teacher, S);
    }

    let tuple;
    if (kind === 'lessons') {
      rec.room = isMissing(rec.room) ? '' : String(rec.room);
      const lesson = readNumber(rec.lesson);
      if (!isWhole(lesson) || lesson < 0 || lesson > 15) fail('Błędny numer lekcji.');
      rec.lesson = lesson + 0;
      rec.classes = isMissing(rec.classes) ? [] : classList(rec.classes, n);
      tuple = [rec.teacher, rec.day, rec.start];
    } else if (kind === 'duties') {
      rec.zone = isMissing(rec.zone) ? '' : norm(rec.zone);
      if (rec.zone === '') fail(`Brak miejsca dyżuru, wpis ${n}`);
      rec.zoneLabel = norm(isMissing(rec.zoneLabel) ? rec.zone : rec.zoneLabel);
      tuple = [rec.day, rec.start, rec.end, rec.zone];
    } else if (kind === 'rooms') {
      rec.room = isMissing(rec.room) ? '' : norm(rec.room);
      const lesson = readNumber(rec.lesson);
      if (rec.room === '' || !isWhole(lesson) || lesson < 0) fail('Brak sali lub numeru lekcji.');
      rec.lesson = lesson + 0;
      // Room records keep "no classes given" apart from "no classes": the field stays absent.
      if (typeof rec.classes === 'string' || Array.isArray(rec.classes)) rec.classes = classList(rec.classes, n);
      else if (isMissing(rec.classes)) delete rec.classes;
      else fail(`Błędne klasy, wpis ${n}`);
      tuple = [rec.room, rec.day, rec.lesson];
    } else {
      throw new Error(`Unknown plan kind: ${kind}`);
    }

    // Only the first part of a tuple (teacher, room) or the last (zone) is free text; the others
    // cannot hold U+0000, so joining on it keeps different tuples apart.
    const key = tuple.join('\u0000');
    if (seen.has(key)) fail(`Powielony wpis: ${tuple.join(' / ')}`);
    seen.add(key);
    out[i] = rec;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// JSON layouts

const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function roomsFromByRoom(byRoom) {
  if (!isPlainObject(byRoom)) fail('Nierozpoznany układ JSON.');
  const records = [];
  // Own-key order is the order the layout asks for: index-like names ascending, then the rest
  // as the file lists them.
  for (const [room, daysOfRoom] of Object.entries(byRoom)) {
    if (!isPlainObject(daysOfRoom)) fail(`Błędny układ JSON: sala „${room}” nie zawiera dni tygodnia.`);
    for (const [day, lessons] of Object.entries(daysOfRoom)) {
      if (!isPlainObject(lessons)) fail(`Błędny układ JSON: sala „${room}”, dzień „${day}” nie zawiera lekcji.`);
      for (const [lesson, entry] of Object.entries(lessons)) {
        if (!isMissing(entry) && !isPlainObject(entry)) {
          fail(`Błędny układ JSON: sala „${room}”, dzień „${day}”, lekcja „${lesson}” nie jest obiektem.`);
        }
        const classes = isMissing(entry) || isMissing(entry.classes) ? [] : entry.classes;
        records.push({ room, day, lesson: readNumber(lesson), classes });
      }
    }
  }
  return records;
}

function jsonRecords(text, kind) {
  let data;
  try {
    data = JSON.parse(text);
  } catch (error) {
    fail(`Plik nie jest poprawnym JSON: ${error.message}`);
  }
  if (Array.isArray(data)) return data;
  if (isPlainObject(data)) {
    // A member of the wrong type goes on to validation, which refuses anything but a list.
    if (kind === 'lessons' && !isMissing(data.lessons)) return data.lessons;
    if (kind === 'duties' && !isMissing(data.assignments)) return data.assignments;
    if (kind === 'rooms' && !isMissing(data.by_room)) return roomsFromByRoom(data.by_room);
  }
  return fail('Nierozpoznany układ JSON.');
}

// ---------------------------------------------------------------------------------------------
// Duty schedule from the tables of a DOCX

const GODZINY = /^godziny(?![A-Za-z0-9_])/i;
const MARKER_CHARS = /^[-xX\u2013\u2014]+$/;
const WAITING = fold('Nauczyciele czekają');
const TIME_IN_TEXT = /[0-9]{2}:[0-9]{2}/g;

const listOf = (v) => (Array.isArray(v) ? v : []);
const cellText = (v) => (v === undefined || v === null ? '' : String(v));
const isMarker = (normed) => MARKER_CHARS.test(normed) || fold(normed).startsWith(WAITING);

export function parseDocxTables(tables, S) {
  const dutyTables = listOf(tables).filter((table) => {
    const firstRow = listOf(listOf(table)[0]);
    return firstRow.length > 0 && GODZINY.test(norm(cellText(firstRow[0])));
  });
  if (dutyTables.length !== 5) fail('Oczekiwano 5 tabel dyżurów — po jednej na dzień.');

  const records = [];
  dutyTables.forEach((table, day) => {
    const D = days[day];
    const rows = listOf(table);
    const headers = listOf(rows[0]).map((cell) => norm(cellText(cell)));
    if (headers.length < 2) fail(`${D}: tabela musi zawierać godziny i co najmniej jedno miejsce dyżuru.`);
    const lowered = new Set();
    for (let c = 1; c < headers.length; c++) {
      if (headers[c] === '') fail(`${D}: brak nazwy miejsca w kolumnie ${c + 1}. Uzupełnij nagłówek tabeli.`);
      const low = lowerPl(headers[c]);
      if (lowered.has(low)) fail(`${D}: powtórzona nazwa miejsca „${headers[c]}”. Nadaj kolumnom różne nazwy.`);
      lowered.add(low);
    }
    for (let r = 1; r < rows.length; r++) {
      const raw = listOf(rows[r]).map(cellText);
      const cells = raw.map(norm);
      if (cells.every((cell) => cell === '')) continue;
      if (cells.length !== headers.length) {
        fail(`${D}, wiersz ${r + 1}: liczba komórek nie zgadza się z nagłówkami. Sprawdź scalone lub brakujące komórki.`);
      }
      if (cells.slice(1).every((cell) => cell === '' || isMarker(cell))) continue;
      const times = raw[0].match(TIME_IN_TEXT) ?? [];
      if (times.length !== 2) fail(`Błędny przedział w grafiku: ${raw[0]}`);
      for (let c = 1; c < cells.length; c++) {
        if (cells[c] === '' || isMarker(cells[c])) continue;
        records.push({
          day, start: times[0], end: times[1], zone: headers[c], zoneLabel: headers[c],
          teacher: canonicalName(cells[c], S),
        });
      }
    }
  });
  return records;
}

// ---------------------------------------------------------------------------------------------
// Storing an accepted duty schedule

const labelOf = (duty) => (isMissing(duty.zoneLabel) ? duty.zone : duty.zoneLabel);

// The identity holds the place and its teacher, so reordering columns never hands a manual
// substitute to another duty.
function dutyId(duty) {
  return 'duty:' + JSON.stringify([duty.day, duty.start, duty.end, duty.zone, labelOf(duty), duty.teacher]);
}

const ROOM_NUMBER = /(?<![A-Za-z0-9_])[0-9]{3}(?![A-Za-z0-9_])/g;

export function replaceDuties(S, rows) {
  const duties = rows.map((row) => ({ ...row, id: dutyId(row) }));
  const zones = new Map();
  for (const duty of duties) {
    if (!zones.has(duty.zone)) zones.set(duty.zone, []);
    const rooms = zones.get(duty.zone);
    for (const number of String(labelOf(duty)).match(ROOM_NUMBER) ?? []) {
      if (!rooms.includes(number)) rooms.push(number);
    }
  }
  S.duties = duties;
  S.zones = Object.fromEntries(zones);
}

// ---------------------------------------------------------------------------------------------
// PDF timetables

const ROOM_ALIASES = {
  '214 inf': '214',
  'Sala gimnastyczna1': 'SG1',
  'Sala gimnastyczna2': 'SG2',
  'Lustra': 'Lra',
  'siłownia': 'sił',
};
const DAY_HEADS = ['Pn', 'Wt', 'Śr', 'Cz', 'Pi'];
const CLASS_IN_TEXT = /[1-8][ab]/gi;

let pdfLibrary = null;
function loadPdfLibrary() {
  pdfLibrary ??= import(new URL('vendor/pdf.mjs', import.meta.url).href).catch((error) => {
    pdfLibrary = null; // a failed load may succeed on the next import
    throw error;
  });
  return pdfLibrary;
}

const byXStable = (a, b) => a.x - b.x;
const centre = (piece) => piece.x + piece.w / 2;
const refY = (piece) => piece.y - 0.4 * piece.h;

function textPieces(items, top) {
  const pieces = [];
  for (const item of items) {
    if (typeof item.str !== 'string' || trim(item.str) === '') continue;
    pieces.push({ text: norm(item.str), x: item.transform[4], y: top - item.transform[5], w: item.width, h: item.height });
  }
  return pieces;
}

// Reads one page's pieces; `titles` holds the titles of earlier pages.
function pageRecords(pieces, p, kind, titles) {
  const title = pieces.filter((q) => q.y > 30 && q.y < 65 && q.h > 17).sort(byXStable).map((q) => q.text).join(' ');
  if (title === '' || titles.has(title)) fail(`Nie rozpoznano nazwy na stronie ${p}. Użyj PDF z indywidualnymi planami.`);
  titles.add(title);

  const heads = pieces.filter((q) => q.y > 65 && q.y < 100 && /^[0-9]$/.test(q.text)).sort(byXStable);
  if (heads.length !== 10 || heads.some((q, k) => q.text !== String(k))) fail(`Nie rozpoznano siatki lekcji na stronie ${p}`);
  const headCentres = heads.map(centre);

  const dayHeads = DAY_HEADS.map((name) => pieces.find((q) => q.text === name && q.x < 90));
  if (dayHeads.some((q) => q === undefined)) fail(`Brak dni tygodnia na stronie ${p}`);
  const dayRefs = dayHeads.map(refY);

  const timePieces = pieces.filter((q) => q.y > 95 && q.y < 112);
  const times = headCentres.map((hc) => {
    const found = [];
    for (const q of timePieces) if (Math.abs(centre(q) - hc) < 30) found.push(...(q.text.match(TIME_IN_TEXT) ?? []));
    if (found.length !== 2) fail(`Nie rozpoznano godzin lekcji na stronie ${p}`);
    return found;
  });

  const cells = new Map();
  for (const q of pieces) {
    const cx = centre(q);
    const ry = refY(q);
    if (!(cx >= 91 && cx <= 772 && ry >= 112 && ry <= 516)) continue;
    let column = 0;
    for (let k = 1; k < 10; k++) if (Math.abs(cx - headCentres[k]) < Math.abs(cx - headCentres[column])) column = k;
    let day = 0;
    for (let d = 1; d < 5; d++) if (Math.abs(ry - dayRefs[d]) < Math.abs(ry - dayRefs[day])) day = d;
    const key = day * 10 + column;
    if (!cells.has(key)) cells.set(key, { day, column, pieces: [] });
    cells.get(key).pieces.push(q);
  }

  const pitch = heads[1].x - heads[0].x;
  const records = [];
  for (const { day, column, pieces: inCell } of cells.values()) {
    const ordered = inCell.slice().sort((a, b) => a.y - b.y || a.x - b.x);
    const text = ordered.map((q) => q.text).join(' ');
    const classes = [...new Set((text.match(CLASS_IN_TEXT) ?? []).map((c) => c.toLowerCase()))];
    if (classes.length === 0) fail(`Nie rozpoznano klasy: strona ${p}, ${days[day]}, lekcja ${column}`);
    if (kind === 'lessons') {
      const right = headCentres[column] + pitch / 2;
      const room = ordered.find((q) => Math.abs(q.x + q.w - (right - 3.4)) < 1 && q.h > 11 && q.h < 17);
      if (!room) fail(`Nie rozpoznano sali: ${title}, lekcja ${column}`);
      records.push({
        teacher: title, day, lesson: column, start: times[column][0], end: times[column][1],
        room: room.text, classes,
      });
    } else {
      records.push({ room: ROOM_ALIASES[title] ?? title, day, lesson: column, classes });
    }
  }
  return records;
}

// `onPage(p, pages)` is told before each page is read, so the workspace can show how far it got.
export async function parsePDF(data, kind, onPage) {
  const pdfjs = await loadPdfLibrary();
  pdfjs.GlobalWorkerOptions.workerSrc = new URL('vendor/pdf.worker.mjs', import.meta.url).href;
  const task = pdfjs.getDocument({ data, useSystemFonts: true, isEvalSupported: false });
  try {
    const doc = await task.promise;
    const records = [];
    const titles = new Set();
    for (let p = 1; p <= doc.numPages; p++) {
      onPage?.(p, doc.numPages);
      const page = await doc.getPage(p);
      const top = page.view[3];
      const content = await page.getTextContent();
      records.push(...pageRecords(textPieces(content.items, top), p, kind, titles));
    }
    return records;
  } finally {
    // Releasing must not hide the error that ended the reading.
    await task.destroy().catch(() => {});
  }
}

// ---------------------------------------------------------------------------------------------
// Entry point

const decodeText = (buffer) => new TextDecoder('utf-8').decode(buffer);

// Polish spreadsheet programs save CSV in the Windows-1250 code page unless told otherwise. Such a
// file is refused as any other faulty file; this second line tells the user how to save it.
const CP1250_HINT = 'Plik jest zapisany w kodowaniu Windows-1250, a nie w UTF-8. Otwórz go w arkuszu '
  + 'kalkulacyjnym, wybierz „Zapisz jako” i typ „CSV UTF-8” (w LibreOffice: „Tekst CSV” z zestawem '
  + 'znaków „Unicode (UTF-8)”), a potem wczytaj zapisany plik.';

function isWindows1250(buffer) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(buffer);
    return false;
  } catch {
    return /[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]/.test(new TextDecoder('windows-1250').decode(buffer));
  }
}

function csvRecords(buffer, kind, S) {
  try {
    return validateRecords(csv(decodeText(buffer)), kind, S);
  } catch (error) {
    if (isWindows1250(buffer)) error.message += `\n${CP1250_HINT}`;
    throw error;
  }
}

async function docxTables(buffer) {
  let answer;
  try {
    answer = await fetch(new URL('api/docx', import.meta.url), { method: 'POST', body: buffer });
  } catch (error) {
    fail(`Nie udało się przekazać pliku DOCX do programu: ${error.message}`);
  }
  if (!answer.ok) {
    // The refusal's body is its message followed by one line feed.
    const message = (await answer.text()).replace(/\n$/, '');
    fail(message || `Serwer odrzucił plik DOCX (kod ${answer.status}).`);
  }
  return answer.json();
}

export async function parseImport(file, kind, S, onPage) {
  if (kind === 'duties' && !(Array.isArray(S?.teachers) && S.teachers.length > 0)) {
    fail('Najpierw wgraj plan nauczycieli, a dopiero potem grafik dyżurów.');
  }
  const name = String(file.name);
  const ext = name.slice(name.lastIndexOf('.') + 1).toLowerCase();
  if (file.size > MAX_FILE_BYTES) fail('Plik przekracza 25 MB.');

  let rows;
  if (ext === 'pdf') {
    if (kind === 'duties') fail('Grafik dyżurów importuj z DOCX lub CSV.');
    rows = await parsePDF(new Uint8Array(await file.arrayBuffer()), kind, onPage);
  } else if (ext === 'docx') {
    rows = parseDocxTables(await docxTables(await file.arrayBuffer()), S);
  } else if (ext === 'csv') {
    return csvRecords(await file.arrayBuffer(), kind, S);
  } else if (ext === 'json') {
    rows = jsonRecords(decodeText(await file.arrayBuffer()), kind);
  } else {
    fail('Nieobsługiwany format pliku.');
  }
  return validateRecords(rows, kind, S);
}
