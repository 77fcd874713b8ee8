// Undo of change steps: what a step changed, kept as the parts of the document before it, and the
// document that taking the step back gives. Pure functions over plain documents.
//
// Only the parts that differ are kept (for drafts and issued versions, per date), so twenty steps
// of a school year's document cost little more than the parts those steps touched.

export const UNDO_DEPTH = 20;

// Keys whose values are maps from a date to that date's list, compared and kept per date.
const PER_DATE = new Set(['drafts', 'publications']);

// Deep equality of plain JSON values, stopping at the first difference (no text is built).
function same(a, b) {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (!same(a[i], b[i])) return false;
    return true;
  }
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  for (const key of keys) if (!Object.hasOwn(b, key) || !same(a[key], b[key])) return false;
  return true;
}

// The parts of `before` that `after` no longer holds: { key: value } for whole keys and
// { key: { date: list } } for the per-date maps; a value of undefined stands for "was absent".
// `revision` is never part of it: taking a step back is a new change of its own.
export function changesBetween(before, after) {
  const changes = {};
  for (const key of new Set([...Object.keys(before), ...Object.keys(after)])) {
    if (key === 'revision') continue;
    if (PER_DATE.has(key) && isMap(before[key]) && isMap(after[key])) {
      const dates = {};
      for (const day of new Set([...Object.keys(before[key]), ...Object.keys(after[key])])) {
        if (!same(before[key][day], after[key][day])) dates[day] = before[key][day];
      }
      if (Object.keys(dates).length) changes[key] = { perDate: dates };
    } else if (!same(before[key], after[key])) {
      changes[key] = { whole: before[key] };
    }
  }
  return changes;
}

const isMap = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// Whether a step changed anything at all.
export const changedAnything = (changes) => Object.keys(changes).length > 0;

// The current document with the kept parts put back: a new object that shares the untouched parts
// with `current`, which is not changed. Issued versions are kept for good: a step back never
// removes a version issued since, except when it takes back the restore of a whole data copy,
// which replaced them all.
export function undone(current, changes, { keepIssued = true } = {}) {
  const result = { ...current };
  for (const [key, change] of Object.entries(changes)) {
    if (key === 'publications' && keepIssued) continue;
    if ('whole' in change) {
      if (change.whole === undefined) delete result[key];
      else result[key] = structuredClone(change.whole);
    } else {
      result[key] = isMap(result[key]) ? { ...result[key] } : {};
      for (const [day, value] of Object.entries(change.perDate)) {
        if (value === undefined) delete result[key][day];
        else result[key][day] = structuredClone(value);
      }
    }
  }
  return result;
}
