// The days ahead: for the next school days from a date, how many teachers are away, how many
// duties still lack a substitute, and whether the day's plan is issued. A date without a draft is
// judged on the draft the board would build for it, which is not stored: looking ahead never
// changes the document.
import { addDays, versionInForce } from './ledger.js';
import { noon, isRecord } from './format.js';

// Monday to Friday, starting at the date itself when it is one.
export function schoolDaysFrom(day, count) {
  const found = [];
  for (let next = day; found.length < count; next = addDays(next, 1)) {
    const weekday = noon(next).getDay();
    if (weekday !== 0 && weekday !== 6) found.push(next);
  }
  return found;
}

// The distinct teachers with any absence, whole-day or hourly, on the date.
export function absentTeachers(doc, day) {
  const names = new Set();
  for (const absence of Array.isArray(doc.absences) ? doc.absences : []) {
    if (isRecord(absence) && absence.from <= day && day <= absence.to) names.add(absence.teacher);
  }
  return names;
}

// The plan's state against its version in force: 'issued' (the draft is what was issued),
// 'changed' (issued, but the draft differs since) or 'none' (never issued).
export function planState(doc, Engine, day, rows) {
  const latest = versionInForce(doc, day);
  if (!latest) return 'none';
  return latest.fingerprint === Engine.fingerprint(rows) ? 'issued' : 'changed';
}

export function dayAhead(doc, Engine, day) {
  const drafts = isRecord(doc.drafts) ? doc.drafts : {};
  const stored = Object.hasOwn(drafts, day) && Array.isArray(drafts[day]);
  const rows = stored ? drafts[day] : Engine.build(doc, day);
  return {
    day,
    absent: absentTeachers(doc, day).size,
    open: rows.filter((row) => !isRecord(row) || !row.teacher).length,
    state: planState(doc, Engine, day, rows),
  };
}

export function daysAhead(doc, Engine, day, count = 10) {
  return schoolDaysFrom(day, count).map((next) => dayAhead(doc, Engine, next));
}
