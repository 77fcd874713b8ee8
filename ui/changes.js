// What changed between two lists of plan rows (an issued version and the draft, or two versions):
// the rows whose cover changed, and the teachers released from cover. Pure functions over rows.

// How a row changed, with the words the board and the printouts use for it.
export const CHANGE_KINDS = {
  new: 'Nowy zastępca',
  replaced: 'Zmiana zastępcy',
  removed: 'Zastępca usunięty',
  added: 'Nowy dyżur do zastępstwa',
  gone: 'Zastępstwo odwołane',
};

const byTime = (a, b) => a.start.localeCompare(b.start) || a.zone.localeCompare(b.zone);

// The changed rows, ordered by start and place: { kind, key, start, end, zone, zoneLabel,
// original, was, now }, where `was` is the teacher in the earlier list and `now` the one in the
// later list (empty text for none). A row whose cover is the same in both is left out.
export function rowChanges(earlier, later) {
  const before = new Map(earlier.map((row) => [row.key, row]));
  const after = new Map(later.map((row) => [row.key, row]));
  const changes = [];
  for (const row of later) {
    const old = before.get(row.key);
    const now = row.teacher || '';
    if (!old) {
      changes.push(change('added', row, '', now));
      continue;
    }
    const was = old.teacher || '';
    if (was === now) continue;
    changes.push(change(!was ? 'new' : !now ? 'removed' : 'replaced', row, was, now));
  }
  for (const row of earlier) {
    if (!after.has(row.key)) changes.push(change('gone', row, row.teacher || '', ''));
  }
  return changes.sort(byTime);
}

const change = (kind, row, was, now) => ({
  kind, key: row.key, start: row.start, end: row.end, zone: row.zone, zoneLabel: row.zoneLabel,
  original: row.original, was, now,
});

// The teachers who covered a row in the earlier list and no longer cover it in the later one,
// each with those rows, in Polish name order: [{ teacher, rows }].
export function releasedTeachers(changes) {
  const released = new Map();
  for (const item of changes) {
    if (!item.was || item.was === item.now) continue;
    if (!released.has(item.was)) released.set(item.was, []);
    released.get(item.was).push(item);
  }
  const collator = new Intl.Collator('pl');
  return [...released].sort(([a], [b]) => collator.compare(a, b)).map(([teacher, rows]) => ({ teacher, rows }));
}
