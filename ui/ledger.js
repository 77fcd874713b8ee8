// The extra-duty ledger: who covered how many duties, and for how many minutes, in a period. It
// reads only what was issued (for every date, the version in force), never drafts and never
// absences, so it counts cover done and nothing about anyone's absence. Pure functions over the
// document; the engine is passed in for its clock arithmetic.
import { noon, isoDate, once, isRecord } from './format.js';

// A date moved by a number of calendar days.
export function addDays(day, count) {
  const moment = noon(day);
  moment.setDate(moment.getDate() + count);
  return isoDate(moment);
}

// The periods a user asks about, each as { from, to } (inclusive) around a date: the week from
// Monday to Sunday, the calendar month, and the school year from 1 September to 31 August.
export function periodOf(kind, day) {
  const [year, month] = day.split('-').map(Number);
  if (kind === 'week') {
    const back = (noon(day).getDay() + 6) % 7;
    const from = addDays(day, -back);
    return { from, to: addDays(from, 6) };
  }
  if (kind === 'month') {
    const last = new Date(year, month, 0, 12).getDate();
    const mm = String(month).padStart(2, '0');
    return { from: `${year}-${mm}-01`, to: `${year}-${mm}-${String(last).padStart(2, '0')}` };
  }
  if (kind === 'year') {
    const start = month >= 9 ? year : year - 1;
    return { from: `${start}-09-01`, to: `${start + 1}-08-31` };
  }
  throw new Error(`Nieznany okres: ${kind}`);
}

// The version in force of a date (its last issued one), or undefined when there is none. Damaged
// entries of a hand-edited copy count as none.
export function versionInForce(doc, day) {
  const versions = isRecord(doc.publications) ? doc.publications[day] : undefined;
  const latest = Array.isArray(versions) ? versions[versions.length - 1] : undefined;
  return isRecord(latest) ? latest : undefined;
}

// For every date from `from` to `to` that has issued versions, the version in force, in date order.
export function versionsInForce(doc, from, to) {
  const publications = isRecord(doc.publications) ? doc.publications : {};
  const found = [];
  for (const day of Object.keys(publications)) {
    if (day < from || day > to) continue;
    const version = versionInForce(doc, day);
    if (version) found.push({ day, version });
  }
  return found.sort((a, b) => (a.day < b.day ? -1 : a.day > b.day ? 1 : 0));
}

// Minutes between a row's start and end; nothing for a malformed or empty span.
export function minutesOf(Engine, item) {
  const span = Engine.min(item.end) - Engine.min(item.start);
  return span > 0 ? span : 0;
}

// Teacher → { duties, minutes } of extra duty in the versions in force of the period.
export function extraDuties(doc, Engine, from, to) {
  const tally = new Map();
  for (const { version } of versionsInForce(doc, from, to)) {
    if (!Array.isArray(version.rows)) continue;
    for (const row of version.rows) {
      if (!isRecord(row) || typeof row.teacher !== 'string' || !row.teacher) continue;
      let entry = tally.get(row.teacher);
      if (!entry) tally.set(row.teacher, entry = { duties: 0, minutes: 0 });
      entry.duties += 1;
      entry.minutes += minutesOf(Engine, row);
    }
  }
  return tally;
}

// Teacher → minutes of own duty per week in the fixed duty schedule.
export function regularMinutes(doc, Engine) {
  const perWeek = new Map();
  for (const duty of Array.isArray(doc.duties) ? doc.duties : []) {
    if (!isRecord(duty) || typeof duty.teacher !== 'string') continue;
    perWeek.set(duty.teacher, (perWeek.get(duty.teacher) || 0) + minutesOf(Engine, duty));
  }
  return perWeek;
}

// A teacher stands out when both hold: more than half as much again as the school's average
// minutes, and at least two duties more than the average number. The second keeps a sparse period
// (a few duties among many teachers) from marking everyone who did one.
export const FAR_ABOVE = { ratio: 1.5, duties: 2 };

const collator = once(() => new Intl.Collator('pl'));

// The ledger of a period: one line per teacher of the school (with nothing done too, so that an
// even share is visible) and per substitute the school no longer lists, sorted by extra minutes,
// most first, then by duties and name. The average is taken over every line.
export function ledger(doc, Engine, from, to) {
  const extra = extraDuties(doc, Engine, from, to);
  const regular = regularMinutes(doc, Engine);
  const names = new Set(Array.isArray(doc.teachers) ? doc.teachers.filter((name) => typeof name === 'string') : []);
  for (const name of extra.keys()) names.add(name);
  let totalMinutes = 0;
  let totalDuties = 0;
  for (const entry of extra.values()) {
    totalMinutes += entry.minutes;
    totalDuties += entry.duties;
  }
  const average = names.size ? totalMinutes / names.size : 0;
  const averageDuties = names.size ? totalDuties / names.size : 0;
  const lines = [...names].map((teacher) => {
    const { duties = 0, minutes = 0 } = extra.get(teacher) || {};
    return {
      teacher,
      duties,
      minutes,
      regular: regular.get(teacher) || 0,
      share: totalMinutes ? minutes / totalMinutes : 0,
      farAbove: minutes > average * FAR_ABOVE.ratio && duties >= averageDuties + FAR_ABOVE.duties,
    };
  });
  lines.sort((a, b) => b.minutes - a.minutes || b.duties - a.duties || collator().compare(a.teacher, b.teacher));
  return { from, to, lines, average, totalMinutes, totalDuties };
}
