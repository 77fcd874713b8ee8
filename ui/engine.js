// The substitution engine: which duties lose their teacher on a date, how every other teacher fits
// as the substitute, how a day's draft is built and checked, and how a plan version is issued.
//
// Every member works from its arguments alone and keeps nothing between calls, so the board always
// shows the current data. Inside one call the document is indexed once (lessons, duties and
// absences by teacher for the date's weekday, room records by room and lesson number) because the
// board and the rebuild of every stored draft call these functions many times per redraw.
//
// A document with missing or wrongly typed members is read as if those members were empty; only
// `publish`, which writes into the document, refuses one it cannot write into, in Polish.
(function () {
  'use strict';

  const days = ['Poniedziałek', 'Wtorek', 'Środa', 'Czwartek', 'Piątek'];

  // Teacher names are ordered as a Polish reader expects; clock times, zones and fingerprint
  // entries in the browser's own collation (the one `localeCompare` uses without a locale).
  const polish = new Intl.Collator('pl');
  const local = new Intl.Collator();

  const NONE = Object.freeze([]);

  const REASON_MORNING = 'Lekcje od 08:00 — dostępny na poranny dyżur';
  const REASON_GAP = 'Okienko przy lekcji nieobecnego — prawdopodobne zastępstwo lekcji';
  const REASON_NEARBY = 'Sala przy korytarzu dyżuru';
  const REASON_FREE = 'W szkole, bez kolizji';
  const NOBODY = 'Brak dostępnego nauczyciela';
  const CANNOT_PICK = 'Nie można wybrać tego nauczyciela.';

  // ---- values ----------------------------------------------------------------------------------

  function isRecord(value) {
    return typeof value === 'object' && value !== null;
  }

  // Absent, null, false, 0 and the empty text all mean "not given" in the document.
  function isMissing(value) {
    return value === undefined || value === null || value === false || value === 0 || value === '';
  }

  function listOf(value) {
    return Array.isArray(value) ? value : NONE;
  }

  function ownEntry(object, key) {
    return isRecord(object) && Object.prototype.hasOwnProperty.call(object, key) ? object[key] : undefined;
  }

  function wholeNumber(text) {
    return /^\d+$/.test(text) ? Number(text) : NaN;
  }

  function digitAt(text, index) {
    const code = text.charCodeAt(index) - 48;
    return code >= 0 && code <= 9 ? code : NaN;
  }

  // Minutes since midnight; a malformed time gives NaN, which overlaps and precedes nothing.
  // Every lesson of a weekday is read on every call, so the usual HH:MM form is read directly.
  function min(time) {
    if (typeof time !== 'string') return NaN;
    if (time.length === 5 && time.charCodeAt(2) === 58) {
      return (digitAt(time, 0) * 10 + digitAt(time, 1)) * 60 + digitAt(time, 3) * 10 + digitAt(time, 4);
    }
    const parts = time.split(':');
    if (parts.length < 2) return NaN;
    return wholeNumber(parts[0]) * 60 + wholeNumber(parts[1]);
  }

  function clock(minutes) {
    const hours = Math.floor(minutes / 60);
    const rest = minutes % 60;
    return (hours < 10 ? '0' : '') + hours + ':' + (rest < 10 ? '0' : '') + rest;
  }

  // Both comparisons strict: a break that ends when a lesson begins does not collide with it.
  function spans(startA, endA, startB, endB) {
    return startA < endB && startB < endA;
  }

  function overlap(a, b) {
    if (!isRecord(a) || !isRecord(b)) return false;
    return spans(min(a.start), min(a.end), min(b.start), min(b.end));
  }

  function touches(item, start, end) {
    return item.end === start || item.start === end;
  }

  // Taken at noon so that no daylight-saving shift can move the date; a text that is not a
  // calendar date has no weekday (NaN matches no record's `day`).
  function weekday(date) {
    const parts = typeof date === 'string' ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(date) : null;
    if (!parts) return NaN;
    const year = Number(parts[1]);
    const month = Number(parts[2]) - 1;
    const day = Number(parts[3]);
    const noon = new Date(2000, 0, 1, 12);
    noon.setFullYear(year, month, day);
    if (noon.getFullYear() !== year || noon.getMonth() !== month || noon.getDate() !== day) return NaN;
    return (noon.getDay() + 6) % 7;
  }

  // ---- absences --------------------------------------------------------------------------------

  function coversDate(absence, date) {
    return typeof date === 'string' && typeof absence.from === 'string' && typeof absence.to === 'string' &&
      absence.from <= date && absence.to >= date;
  }

  // A whole-day absence (no start or no end) matches any slot; an hourly one only slots it overlaps.
  function absenceMatches(absence, teacher, date, slot) {
    if (!isRecord(absence) || absence.teacher !== teacher || !coversDate(absence, date)) return false;
    if (slot === undefined || slot === null) return true;
    if (isMissing(absence.start) || isMissing(absence.end)) return true;
    return overlap(absence, slot);
  }

  function absent(document, teacher, date, slot) {
    const absences = listOf(isRecord(document) ? document.absences : undefined);
    return absences.some((absence) => absenceMatches(absence, teacher, date, slot));
  }

  // ---- the day's index -------------------------------------------------------------------------

  function addTo(map, key, item) {
    const items = map.get(key);
    if (items) items.push(item);
    else map.set(key, [item]);
  }

  function timed(record) {
    return { record, start: min(record.start), end: min(record.end) };
  }

  // Everything one call needs about one date, read from the document once. Lessons and room
  // records are indexed on first use, since a date without segments never needs them.
  function dayOf(document, date) {
    const doc = isRecord(document) ? document : {};
    const w = weekday(date);
    const duties = [];
    const dutiesOf = new Map();
    for (const duty of listOf(doc.duties)) {
      if (!isRecord(duty) || duty.day !== w) continue;
      const item = timed(duty);
      duties.push(item);
      addTo(dutiesOf, duty.teacher, item);
    }
    const absencesOf = new Map();
    for (const absence of listOf(doc.absences)) {
      if (!isRecord(absence) || !coversDate(absence, date)) continue;
      const wholeDay = isMissing(absence.start) || isMissing(absence.end);
      addTo(absencesOf, absence.teacher, {
        record: absence,
        wholeDay,
        start: min(absence.start),
        end: min(absence.end),
        // the stretch it takes out of a duty: a lone start or end still limits it
        from: isMissing(absence.start) ? 0 : min(absence.start),
        to: isMissing(absence.end) ? 1440 : min(absence.end),
      });
    }
    return {
      doc,
      w,
      date,
      teachers: listOf(doc.teachers),
      zones: doc.zones,
      duties,
      dutiesOf,
      absencesOf,
      lessons: null,
      rooms: null,
      ranks: null,
      teacherDays: new Map(),
    };
  }

  // The weekday's lessons by teacher, in document order.
  function lessonsOf(day, teacher) {
    if (!day.lessons) {
      const index = new Map();
      const w = day.w;
      for (const lesson of listOf(day.doc.lessons)) {
        if (!isRecord(lesson) || lesson.day !== w) continue;
        const item = { record: lesson, start: min(lesson.start), end: min(lesson.end) };
        const items = index.get(lesson.teacher);
        if (items) items.push(item);
        else index.set(lesson.teacher, [item]);
      }
      day.lessons = index;
    }
    return day.lessons.get(teacher) || NONE;
  }

  // One teacher's day, the same for every segment: lessons with the first start and last end
  // (no lessons: first is +Infinity and last -Infinity, so every "between" test fails), own duties
  // with their minutes, and the absences that fall on the date.
  function teacherDay(day, teacher) {
    let found = day.teacherDays.get(teacher);
    if (found) return found;
    const lessons = lessonsOf(day, teacher);
    let first = Infinity;
    let last = -Infinity;
    let firstText = '';
    for (const lesson of lessons) {
      if (lesson.start < first) { first = lesson.start; firstText = lesson.record.start; }
      if (lesson.end > last) last = lesson.end;
    }
    const duties = day.dutiesOf.get(teacher) || NONE;
    let base = 0;
    for (const item of duties) base += item.end - item.start;
    found = { lessons, first, last, firstText, duties, base, absences: day.absencesOf.get(teacher) || NONE };
    day.teacherDays.set(teacher, found);
    return found;
  }

  // The weekday's room records by room and lesson number; `any` tells whether the room plan holds
  // any record at all, on whatever day.
  function roomIndex(day) {
    if (day.rooms) return day.rooms;
    const roomPlan = day.doc.roomPlan;
    const byRoom = new Map();
    let any = false;
    for (const record of listOf(isRecord(roomPlan) ? roomPlan.records : undefined)) {
      if (!isRecord(record)) continue;
      any = true;
      if (record.day !== day.w) continue;
      const number = Number(record.lesson);
      if (Number.isNaN(number)) continue;
      let byNumber = byRoom.get(record.room);
      if (!byNumber) byRoom.set(record.room, (byNumber = new Map()));
      addTo(byNumber, number, record);
    }
    day.rooms = { any, byRoom };
    return day.rooms;
  }

  function absencesDuring(day, teacher, start, end) {
    const absences = day.absencesOf.get(teacher);
    if (!absences) return NONE;
    return absences.filter((absence) => absence.wholeDay || spans(absence.start, absence.end, start, end));
  }

  // Position of every entry of `teachers` in Polish name order, ties in list order. The list is
  // normally stored sorted already, which one pass confirms.
  function nameRanks(day) {
    if (day.ranks) return day.ranks;
    const teachers = day.teachers;
    const ranks = new Array(teachers.length);
    let sorted = true;
    for (let i = 1; i < teachers.length && sorted; i++) {
      if (polish.compare(teachers[i - 1], teachers[i]) > 0) sorted = false;
    }
    if (sorted) {
      for (let i = 0; i < teachers.length; i++) ranks[i] = i;
    } else {
      const order = teachers.map((_, i) => i).sort((a, b) => polish.compare(teachers[a], teachers[b]));
      order.forEach((index, position) => { ranks[index] = position; });
    }
    day.ranks = ranks;
    return ranks;
  }

  // ---- segments --------------------------------------------------------------------------------

  function dutySegments(day, item) {
    const duty = item.record;
    const stretches = [];
    for (const absence of absencesDuring(day, duty.teacher, item.start, item.end)) {
      const from = Math.max(item.start, absence.from);
      const to = Math.min(item.end, absence.to);
      if (from < to) stretches.push([from, to]);
    }
    stretches.sort((a, b) => a[0] - b[0]);
    const merged = [];
    for (const stretch of stretches) {
      const last = merged[merged.length - 1];
      if (last && stretch[0] <= last[1]) last[1] = Math.max(last[1], stretch[1]);
      else merged.push(stretch.slice());
    }
    return merged.map(([from, to]) => {
      const start = clock(from);
      const end = clock(to);
      const partial = start !== duty.start || end !== duty.end;
      const key = day.date + '|' + duty.id + (partial ? '|' + start + '-' + end : '');
      return { ...duty, start, end, scheduledStart: duty.start, scheduledEnd: duty.end, key, date: day.date };
    });
  }

  function byStartThenZone(a, b) {
    return local.compare(a.start, b.start) || local.compare(a.zone, b.zone);
  }

  function segmentsOf(day) {
    const segments = [];
    for (const item of day.duties) {
      if (day.absencesOf.has(item.record.teacher)) segments.push(...dutySegments(day, item));
    }
    return segments.sort(byStartThenZone);
  }

  function duties(document, date) {
    return segmentsOf(dayOf(document, date));
  }

  function lessons(document, teacher, date) {
    const w = weekday(date);
    const all = listOf(isRecord(document) ? document.lessons : undefined);
    return all.filter((lesson) => isRecord(lesson) && lesson.teacher === teacher && lesson.day === w);
  }

  // ---- evaluation ------------------------------------------------------------------------------

  // What a segment contributes to every teacher's evaluation, worked out once.
  function segmentView(day, segment) {
    const start = min(segment.start);
    const end = min(segment.end);
    const scheduledEnd = isMissing(segment.scheduledEnd) ? segment.end : segment.scheduledEnd;
    const zoneRooms = ownEntry(day.zones, segment.zone);
    // lessons the absent teacher misses next to or during this segment
    const missed = lessonsOf(day, segment.teacher).filter((lesson) =>
      absencesDuring(day, segment.teacher, lesson.start, lesson.end).length > 0 &&
      (touches(lesson, start, end) || spans(lesson.start, lesson.end, start, end)));
    return {
      segment,
      key: segment.key,
      teacher: segment.teacher,
      start,
      end,
      morningDuty: scheduledEnd === '08:00',
      rooms: Array.isArray(zoneRooms) ? zoneRooms : NONE,
      missed,
    };
  }

  function confirmedByRoomPlan(day, lesson) {
    const rooms = roomIndex(day);
    if (!rooms.any) return true;
    const byNumber = rooms.byRoom.get(lesson.room);
    const records = byNumber && byNumber.get(Number(lesson.lesson));
    if (!records) return false;
    const classes = Array.isArray(lesson.classes) ? lesson.classes : NONE;
    if (classes.length === 0) return true;
    return records.some((record) => Array.isArray(record.classes) &&
      record.classes.some((name) => classes.includes(name)));
  }

  function overlapsAny(items, start, end) {
    for (const item of items) {
      if (spans(item.start, item.end, start, end)) return true;
    }
    return false;
  }

  // What `assess` gives, without explanation, for a teacher who cannot take the segment.
  const BLOCKED = Object.freeze({ blocked: true });

  // Everything about teacher T and the segment that does not depend on the assignments. Written
  // as plain loops: a rebuild of every stored draft runs it for every teacher and segment. The
  // proposal loop only counts who is free, so without `explain` it stops at the first reason
  // against the teacher and writes no texts.
  function assess(day, view, teacher, explain) {
    const own = teacherDay(day, teacher);
    const taught = own.lessons;
    const first = own.first;
    const last = own.last;
    const start = view.start;
    const end = view.end;
    const morning = view.morningDuty && first === 480 && start < first;
    const reasons = explain ? [] : null;

    if (own.absences.length > 0) {
      let wholeDay = false;
      let hourly = null;
      for (const absence of own.absences) {
        if (absence.wholeDay) wholeDay = true;
        else if (spans(absence.start, absence.end, start, end)) (hourly || (hourly = [])).push(absence);
      }
      if (wholeDay || hourly) {
        if (!reasons) return BLOCKED;
        reasons.push(wholeDay ? 'Nieobecność w tym dniu'
          : 'Nieobecność: ' + hourly.map((absence) => absence.record.start + '–' + absence.record.end).join(', '));
      }
    }
    if (taught.length === 0) {
      if (!reasons) return BLOCKED;
      reasons.push('Brak lekcji w tym dniu');
    } else {
      if (!morning && start < first) {
        if (!reasons) return BLOCKED;
        reasons.push('Pierwsza lekcja dopiero o ' + own.firstText);
      }
      if (end > last) {
        if (!reasons) return BLOCKED;
        reasons.push('Po ostatniej lekcji');
      }
      if (overlapsAny(taught, start, end)) {
        if (!reasons) return BLOCKED;
        reasons.push('Lekcja w czasie dyżuru');
      }
    }
    let clashing = null;
    for (const item of own.duties) {
      if (spans(item.start, item.end, start, end)) (clashing || (clashing = [])).push(item);
    }
    if (clashing) {
      if (!reasons) return BLOCKED;
      reasons.push('Planowy dyżur: ' + clashing.map((item) => item.record.zone + ' ' + item.record.start + '–' + item.record.end).join(', '));
    }

    let gap = false;
    for (const missed of view.missed) {
      if (missed.start >= first && missed.end <= last && !overlapsAny(taught, missed.start, missed.end)) {
        gap = true;
        break;
      }
    }
    let nearby = false;
    if (view.rooms.length > 0) {
      for (const lesson of taught) {
        if (touches(lesson, start, end) && view.rooms.includes(lesson.record.room) && confirmedByRoomPlan(day, lesson.record)) {
          nearby = true;
          break;
        }
      }
    }

    const early = !morning && start < first ? -10000 : 0;
    return {
      teacher,
      blocked: reasons !== null && reasons.length > 0,
      reasons: reasons || [],
      gap,
      nearby,
      morning,
      fixedScore: early + (gap ? 1000 : 0) + (nearby ? 100 : 0) - own.base,
    };
  }

  // Rows of the assignments grouped by their teacher, in the order of the assignments.
  function holdings(assignments) {
    const held = new Map();
    for (const row of listOf(assignments)) {
      if (isRecord(row)) hold(held, row);
    }
    return held;
  }

  function hold(held, row) {
    addTo(held, row.teacher, {
      key: row.key, zone: row.zone, start: min(row.start), end: min(row.end), startText: row.start, endText: row.end,
    });
  }

  function loadOf(rows) {
    let load = 0;
    for (const row of rows) load += row.end - row.start;
    return load;
  }

  function otherCover(rows, view) {
    return rows.filter((row) => row.key !== view.key && spans(row.start, row.end, view.start, view.end));
  }

  // The Choice of an assessed teacher once the assignments are known.
  function settle(assessment, view, held) {
    const rows = held.get(assessment.teacher) || NONE;
    const load = loadOf(rows);
    const reasons = assessment.reasons.slice();
    const covering = otherCover(rows, view);
    if (covering.length > 0) {
      reasons.push('Inne zastępstwo dyżuru: ' + covering.map((row) => row.zone + ' ' + row.startText + '–' + row.endText).join(', '));
    }
    const available = reasons.length === 0;
    let reason;
    if (!available) reason = reasons.join(' · ');
    else if (assessment.morning) reason = REASON_MORNING;
    else if (assessment.gap) reason = REASON_GAP;
    else if (assessment.nearby) reason = REASON_NEARBY;
    else reason = REASON_FREE;
    return {
      teacher: assessment.teacher,
      available,
      reasons,
      gap: assessment.gap,
      nearby: assessment.nearby,
      morning: assessment.morning,
      load,
      score: assessment.fixedScore - 3 * load,
      reason,
    };
  }

  // The evaluation of one named teacher, or null when that name is not among the choices.
  function choiceOf(day, view, held, name) {
    if (name === view.teacher || !day.teachers.includes(name)) return null;
    return settle(assess(day, view, name, true), view, held);
  }

  function rankChoices(day, view, held) {
    const ranks = nameRanks(day);
    const entries = [];
    day.teachers.forEach((teacher, index) => {
      if (teacher !== view.teacher) entries.push({ choice: settle(assess(day, view, teacher, true), view, held), rank: ranks[index] });
    });
    entries.sort((a, b) => {
      if (a.choice.available !== b.choice.available) return a.choice.available ? -1 : 1;
      if (a.choice.available && a.choice.score !== b.choice.score) return b.choice.score - a.choice.score;
      return a.rank - b.rank;
    });
    return entries.map((entry) => entry.choice);
  }

  function choices(document, segment, date, assignments) {
    if (!isRecord(segment)) return [];
    const day = dayOf(document, date);
    return rankChoices(day, segmentView(day, segment), holdings(assignments));
  }

  function candidates(document, segment, date, assignments) {
    return choices(document, segment, date, assignments).filter((choice) => choice.available);
  }

  function selectionFrom(choice) {
    return {
      teacher: choice.teacher,
      manual: true,
      override: !choice.available,
      reason: choice.available ? 'Wybór ręczny' : 'Wybór ręczny mimo niedostępności: ' + choice.reason,
    };
  }

  function manualSelection(document, segment, date, assignments, name) {
    if (isMissing(name)) return { teacher: '', manual: true, override: false, reason: 'Do wyjaśnienia' };
    if (!isRecord(segment)) throw new Error(CANNOT_PICK);
    const day = dayOf(document, date);
    const choice = choiceOf(day, segmentView(day, segment), holdings(assignments), name);
    if (!choice) throw new Error(CANNOT_PICK);
    return selectionFrom(choice);
  }

  // ---- drafts ----------------------------------------------------------------------------------

  function draftRow(view, teacher, manual, override, reason) {
    return { ...view.segment, original: view.segment.teacher, teacher, manual, override, reason };
  }

  function build(document, date, previous) {
    const day = dayOf(document, date);
    const views = segmentsOf(day).map((segment) => segmentView(day, segment));
    const handMade = new Map();
    for (const row of listOf(previous)) {
      if (isRecord(row) && row.manual && !handMade.has(row.key)) handMade.set(row.key, row);
    }
    const out = [];
    const held = new Map();
    const served = new Set();
    const append = (row) => { out.push(row); hold(held, row); served.add(row.key); };

    // Hand-made choices survive while their teacher is still possible, judged against the
    // choices kept before them; a cleared row is never kept, so it gets a proposal again.
    for (const view of views) {
      const old = handMade.get(view.key);
      if (!old || isMissing(old.teacher)) continue;
      const choice = choiceOf(day, view, held, old.teacher);
      if (!choice || !(choice.available || old.override)) continue;
      const picked = selectionFrom(choice);
      append(draftRow(view, picked.teacher, true, picked.override, picked.reason));
    }

    // Proposals: the segment with the fewest available teachers goes first, earliest among equals.
    // Within one round the assignments do not change, so each segment's candidates are counted
    // once per round instead of on every comparison; what does not depend on the assignments is
    // assessed once per segment.
    const remaining = views.filter((view) => !served.has(view.key)).map((view) => {
      const assessed = [];
      for (const teacher of day.teachers) {
        if (teacher !== view.teacher) assessed.push(assess(day, view, teacher, false));
      }
      return { view, assessed, open: null };
    });
    while (remaining.length > 0) {
      for (const item of remaining) {
        item.open = item.assessed.filter((assessment) => !assessment.blocked &&
          otherCover(held.get(assessment.teacher) || NONE, item.view).length === 0);
      }
      remaining.sort((a, b) => a.open.length - b.open.length || local.compare(a.view.segment.start, b.view.segment.start));
      const item = remaining.shift();
      // the top of the ranking: highest score, then Polish name order, then list order
      let best = null;
      let bestScore = 0;
      for (const assessment of item.open) {
        const score = assessment.fixedScore - 3 * loadOf(held.get(assessment.teacher) || NONE);
        if (best === null || score > bestScore ||
            (score === bestScore && polish.compare(assessment.teacher, best.teacher) < 0)) {
          best = assessment;
          bestScore = score;
        }
      }
      if (best) {
        const choice = settle(best, item.view, held);
        append(draftRow(item.view, choice.teacher, false, false, choice.reason));
      } else {
        append(draftRow(item.view, '', false, false, NOBODY));
      }
    }
    return out.sort(byStartThenZone);
  }

  function firstRowByKey(rows) {
    const first = new Map();
    for (const row of rows) {
      if (isRecord(row) && !first.has(row.key)) first.set(row.key, row);
    }
    return first;
  }

  function validate(document, date, rows) {
    const day = dayOf(document, date);
    const list = listOf(rows);
    const byKey = firstRowByKey(list);
    const held = holdings(list);
    const errors = [];
    for (const segment of segmentsOf(day)) {
      const row = byKey.get(segment.key);
      if (!row || isMissing(row.teacher)) {
        errors.push(segment.start + ' ' + segment.zone + ': brak zastępcy');
        continue;
      }
      const choice = choiceOf(day, segmentView(day, segment), held, row.teacher);
      if (!choice || (!choice.available && !(row.manual && row.override))) {
        errors.push(segment.start + ' ' + segment.zone + ': niedostępny zastępca ' + row.teacher);
      }
    }
    return errors;
  }

  function warnings(document, date, rows) {
    const day = dayOf(document, date);
    const list = listOf(rows);
    const byKey = firstRowByKey(list);
    const held = holdings(list);
    const found = [];
    for (const segment of segmentsOf(day)) {
      const row = byKey.get(segment.key);
      if (!row || isMissing(row.teacher)) continue;
      const choice = choiceOf(day, segmentView(day, segment), held, row.teacher);
      if (!choice || choice.available) continue;
      const warning = { key: row.key, teacher: row.teacher, start: row.start, zone: row.zone };
      if (!isMissing(row.zoneLabel)) warning.zoneLabel = row.zoneLabel;
      warning.reason = choice.reason;
      found.push(warning);
    }
    return found;
  }

  // ---- issued versions -------------------------------------------------------------------------

  // JSON's own string escaping is exactly the one stored fingerprints were written with:
  // short escapes for \b \t \n \f \r, \u00xx for other controls and lone surrogates, all else as is.
  function jsonText(value) {
    if (value === undefined || value === null) return 'null';
    return JSON.stringify(typeof value === 'string' ? value : String(value));
  }

  function fingerprint(rows) {
    const entries = [];
    for (const row of listOf(rows)) {
      if (!isRecord(row)) continue;
      const entry = [row.key, row.start, row.end, row.zone, row.original, row.teacher];
      if (row.override) entry.push('manual-override');
      if (!isMissing(row.zoneLabel)) entry.push('zone-label:' + row.zoneLabel);
      entries.push(entry);
    }
    entries.sort((a, b) => local.compare(a[0], b[0]));
    return '[' + entries.map((entry) => '[' + entry.map(jsonText).join(',') + ']').join(',') + ']';
  }

  function publish(document, date, rows) {
    if (!isRecord(document)) throw new Error('Brak danych szkoły — nie można wydać planu.');
    const errors = validate(document, date, rows);
    if (errors.length > 0) throw new Error(errors.join('\n'));
    const publications = document.publications;
    if (publications !== undefined && publications !== null &&
        (!isRecord(publications) || Array.isArray(publications))) {
      throw new Error('Zapisane wydania planów są uszkodzone — nie można wydać planu.');
    }
    const stored = ownEntry(publications, date);
    if (stored !== undefined && !Array.isArray(stored)) {
      throw new Error('Zapisane wydania planu tego dnia są uszkodzone — nie można wydać planu.');
    }
    const versions = stored || [];
    const print = fingerprint(rows);
    const latest = versions[versions.length - 1];
    if (isRecord(latest) && latest.fingerprint === print) return latest;
    const issued = {
      version: versions.length + 1,
      created: new Date().toISOString(),
      fingerprint: print,
      rows: JSON.parse(JSON.stringify(listOf(rows))),
      manualWarnings: warnings(document, date, rows),
    };
    const target = isRecord(publications) ? publications : (document.publications = {});
    Object.defineProperty(target, String(date), {
      value: versions.concat([issued]), writable: true, enumerable: true, configurable: true,
    });
    return issued;
  }

  const Engine = {
    days,
    min,
    overlap,
    weekday,
    absent,
    duties,
    lessons,
    choices,
    candidates,
    manualSelection,
    build,
    validate,
    warnings,
    fingerprint,
    publish,
  };

  if (typeof module === 'object' && module !== null && isRecord(module.exports)) {
    module.exports = Engine;
  } else {
    (typeof window !== 'undefined' ? window : globalThis).Engine = Engine;
  }
}());
