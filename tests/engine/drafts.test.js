'use strict';
// Building, checking and issuing a day's plan.
const test = require('node:test');
const assert = require('node:assert/strict');
const { Engine, MONDAY, duty, lesson, allDay, hours, school, segmentOf, pick, deepFreeze } = require('./fixtures.js');

const FREE = 'W szkole, bez kolizji';
const NOBODY = 'Brak dostępnego nauczyciela';
const BY_HAND = 'Wybór ręczny';
const C_ON_DUTY = 'Planowy dyżur: R 09:40–09:50';

// A and X absent all day; A's duty P 09:40–09:50 and X's duty Q 10:35–10:45 need cover.
// B teaches 08:00–08:45 and 10:45–11:30; C teaches 08:55–09:40 and 10:45–11:30 and has his own duty R 09:40–09:50.
function pairSchool({ withS = false, absences = [], teachers = ['A', 'B', 'C', 'X'], cDuty = true } = {}) {
  return school({
    teachers,
    lessons: [lesson('B', '08:00', '08:45'), lesson('B', '10:45', '11:30'), lesson('C', '08:55', '09:40'), lesson('C', '10:45', '11:30')],
    duties: [duty('A', '09:40', '09:50', 'P'), duty('X', '10:35', '10:45', 'Q'),
      ...(cDuty ? [duty('C', '09:40', '09:50', 'R')] : []), ...(withS ? [duty('X', '09:45', '09:55', 'S')] : [])],
    absences: [allDay('A'), allDay('X'), ...absences],
  });
}

function summary(rows) {
  return rows.map((r) => [r.zone, r.teacher, r.manual, r.override, r.reason]);
}

test('build proposes for the most constrained segments first and keeps hand-made choices while possible', () => {
  const base = pairSchool();
  const withS = pairSchool({ withS: true });
  const proposed = Engine.build(base, MONDAY);
  const proposedS = Engine.build(withS, MONDAY);
  const cLate = pairSchool();
  cLate.lessons = cLate.lessons.filter((l) => !(l.teacher === 'C' && l.start === '08:55'));
  const cases = [
    ['fewest candidates first', base, [], [['P', 'B', false, false, FREE], ['Q', 'C', false, false, FREE]]],
    ['same start, fewest candidates', withS, [],
      [['P', 'B', false, false, FREE], ['S', '', false, false, NOBODY], ['Q', 'C', false, false, FREE]]],
    ['a hand override is kept and counts as an assignment', base, pick(base, MONDAY, proposed, 'P', 'C'),
      [['P', 'C', true, true, 'Wybór ręczny mimo niedostępności: ' + C_ON_DUTY], ['Q', 'B', false, false, FREE]]],
    ['a plain hand pick whose teacher became absent is dropped', pairSchool({ absences: [allDay('B')] }),
      pick(base, MONDAY, proposed, 'P', 'B'), [['P', '', false, false, NOBODY], ['Q', 'C', false, false, FREE]]],
    ['a plain hand pick still possible is kept', base, pick(base, MONDAY, proposed, 'Q', 'B'),
      [['P', 'B', false, false, FREE], ['Q', 'B', true, false, BY_HAND]]],
    ['a cleared row is proposed afresh', base, pick(base, MONDAY, proposed, 'Q', ''),
      [['P', 'B', false, false, FREE], ['Q', 'C', false, false, FREE]]],
    ['an override whose teacher became available turns into a plain pick', pairSchool({ cDuty: false }),
      pick(base, MONDAY, proposed, 'P', 'C'), [['P', 'C', true, false, BY_HAND], ['Q', 'B', false, false, FREE]]],
    ['an override of somebody no longer a teacher is dropped', pairSchool({ teachers: ['A', 'B', 'X'] }),
      pick(base, MONDAY, proposed, 'P', 'C'), [['P', 'B', false, false, FREE], ['Q', 'B', false, false, FREE]]],
    ['an override stays when its teacher is still unavailable for another reason', cLate,
      pick(base, MONDAY, proposed, 'P', 'C'),
      [['P', 'C', true, true, 'Wybór ręczny mimo niedostępności: Pierwsza lekcja dopiero o 10:45 · ' + C_ON_DUTY],
        ['Q', 'B', false, false, FREE]]],
    ['a hand pick is judged against earlier kept picks only, not against proposals', withS,
      pick(withS, MONDAY, proposedS, 'S', 'B').map((r) => (r.zone === 'P' ? { ...r, manual: false } : r)),
      [['P', '', false, false, NOBODY], ['S', 'B', true, false, BY_HAND],
        ['Q', 'C', false, false, FREE]]],
    ['a later plain pick of the same teacher for an overlapping segment is dropped', withS,
      proposedS.map((r) => (r.zone === 'S' || r.zone === 'P' ? { ...r, teacher: 'B', manual: true, override: false, reason: BY_HAND } : r)),
      [['P', 'B', true, false, BY_HAND], ['S', '', false, false, NOBODY], ['Q', 'C', false, false, FREE]]],
    ['rows whose keys belong to no segment vanish', base,
      [...proposed, { ...proposed[0], key: MONDAY + '|gone', teacher: 'C', manual: true, override: true }],
      [['P', 'B', false, false, FREE], ['Q', 'C', false, false, FREE]]],
    ['without earlier rows every hand-made choice is ignored', base, undefined,
      [['P', 'B', false, false, FREE], ['Q', 'C', false, false, FREE]]],
    ['only the first hand-made row of a key counts', base,
      [{ ...proposed[0], teacher: 'C', manual: false, override: false }, { ...proposed[0], teacher: 'C', manual: true, override: true },
        { ...proposed[0], teacher: 'B', manual: true, override: false }, proposed[1]],
      [['P', 'C', true, true, 'Wybór ręczny mimo niedostępności: ' + C_ON_DUTY], ['Q', 'B', false, false, FREE]]],
  ];
  for (const [name, doc, previous, expected] of cases) {
    const rows = Engine.build(doc, MONDAY, previous);
    assert.deepEqual(summary(rows), expected, name);
    for (const row of rows) {
      const segment = segmentOf(doc, MONDAY, row.zone);
      assert.deepEqual({ ...row, original: undefined, teacher: undefined, manual: undefined, override: undefined, reason: undefined },
        { ...segment, original: undefined, teacher: undefined, manual: undefined, override: undefined, reason: undefined }, name);
      assert.equal(row.original, segment.teacher, name);
    }
  }
});

test('the override example: picker, validation, warnings, rebuild and the exact fingerprint', () => {
  const doc = pairSchool();
  const picked = pick(doc, MONDAY, Engine.build(doc, MONDAY), 'P', 'C');
  assert.deepEqual(Engine.validate(doc, MONDAY, picked), []);
  const warning = {
    key: MONDAY + '|duty:[0,"09:40","09:50","P","P","A"]', teacher: 'C', start: '09:40', zone: 'P', zoneLabel: 'P', reason: C_ON_DUTY,
  };
  assert.deepEqual(Engine.warnings(doc, MONDAY, picked), [warning]);
  const rebuilt = Engine.build(doc, MONDAY, picked);
  assert.deepEqual(Engine.warnings(doc, MONDAY, rebuilt), [warning]);
  assert.equal(Engine.fingerprint(rebuilt),
    '[["2025-03-03|duty:[0,\\"09:40\\",\\"09:50\\",\\"P\\",\\"P\\",\\"A\\"]","09:40","09:50","P","A","C","manual-override","zone-label:P"],' +
    '["2025-03-03|duty:[0,\\"10:35\\",\\"10:45\\",\\"Q\\",\\"Q\\",\\"X\\"]","10:35","10:45","Q","X","B","zone-label:Q"]]');
});

test('the final order keeps kept rows before proposals among rows of equal start and zone', () => {
  // Two duties in P starting 09:40: A's until 09:50 and X's until 09:45; B is the only possible substitute.
  const doc = school({
    teachers: ['A', 'B', 'X'],
    lessons: [lesson('B', '08:00', '08:45'), lesson('B', '10:45', '11:30')],
    duties: [duty('A', '09:40', '09:50', 'P'), duty('X', '09:40', '09:45', 'P')],
    absences: [allDay('A'), allDay('X')],
  });
  const proposed = Engine.build(doc, MONDAY);
  assert.deepEqual(proposed.map((r) => [r.original, r.teacher]), [['A', 'B'], ['X', '']]);
  const xKey = proposed[1].key;
  const handMade = proposed.map((r) => (r.key === xKey ? { ...r, teacher: 'B', manual: true, override: false, reason: BY_HAND } : r));
  assert.deepEqual(Engine.build(doc, MONDAY, handMade).map((r) => [r.original, r.teacher, r.manual]), [['X', 'B', true], ['A', '', false]]);
});

test('between rounds, equal counts go by start, and equal starts keep the order of the previous round', () => {
  // Round 1: T (two candidates) goes first, N (three) before M (four), although M comes first by zone.
  // T takes K, who could also have served M; in round 2 M and N both have three candidates. With
  // equal starts N keeps its place before M and gets the best-scored E, M gets F; when N starts a
  // minute later, M goes first and takes E, and N gets F.
  const cases = [['10:35', [['T', 'K'], ['M', 'F'], ['N', 'E']]], ['10:36', [['T', 'K'], ['M', 'E'], ['N', 'F']]]];
  for (const [nStart, expected] of cases) {
    const doc = school({
      teachers: ['D', 'E', 'F', 'K', 'M1', 'M2', 'Y'],
      lessons: ['D', 'E', 'F', 'K'].flatMap((t) => [lesson(t, '08:00', '08:45'), lesson(t, '11:40', '12:25')]),
      duties: [
        duty('M1', '10:35', '10:40', 'M'),
        duty('M2', nStart, '10:50', 'N'),
        duty('Y', '10:30', '10:37', 'T'),
        duty('K', '10:45', '10:50', 'Z'),
        duty('D', '12:30', '12:40', 'W'),
        duty('F', '12:30', '12:37', 'V'),
      ],
      absences: [allDay('M1'), allDay('M2'), allDay('Y'), hours('E', '10:30', '10:35'), hours('F', '10:30', '10:35')],
    });
    const counts = Object.fromEntries(Engine.duties(doc, MONDAY).map((s) => [s.zone, Engine.candidates(doc, s, MONDAY).length]));
    assert.deepEqual(counts, { T: 2, M: 4, N: 3 }, nStart);
    assert.deepEqual(Engine.build(doc, MONDAY).map((r) => [r.zone, r.teacher]), expected, nStart);
  }
});

test('equal scores are proposed in Polish name order, not in the order of the teachers list', () => {
  const doc = school({
    teachers: ['A', 'Żaneta', 'Zbigniew', 'Ćwik', 'Dorota'],
    lessons: ['Żaneta', 'Zbigniew', 'Ćwik', 'Dorota'].flatMap((t) => [lesson(t, '08:00', '08:45'), lesson(t, '10:45', '11:30')]),
    duties: [duty('A', '09:40', '09:50', 'P'), duty('A', '09:50', '10:00', 'Q')],
    absences: [allDay('A')],
  });
  assert.deepEqual(Engine.build(doc, MONDAY).map((r) => [r.zone, r.teacher]), [['P', 'Ćwik'], ['Q', 'Dorota']]);
});

test('a cleared row is not kept even when the teachers list holds an empty name', () => {
  const doc = pairSchool({ teachers: ['', 'A', 'B', 'C', 'X'] });
  doc.lessons.push(lesson('', '08:00', '08:45'), lesson('', '10:45', '11:30'));
  const cleared = pick(doc, MONDAY, Engine.build(doc, MONDAY), 'Q', '');
  assert.deepEqual(summary(Engine.build(doc, MONDAY, cleared)), summary(Engine.build(doc, MONDAY)));
});

test('validate lists what blocks issuing, in segment order', () => {
  const doc = pairSchool({ absences: [hours('B', '10:30', '10:50')] });
  const rows = Engine.build(pairSchool(), MONDAY);
  const set = (zone, fields) => rows.map((r) => (r.zone === zone ? { ...r, ...fields } : r));
  const cases = [
    ['the proposal', rows, []],
    ['no teacher', set('P', { teacher: '', manual: true }), ['09:40 P: brak zastępcy']],
    ['no row', rows.filter((r) => r.zone !== 'P'), ['09:40 P: brak zastępcy']],
    ['unavailable, not by hand', set('P', { teacher: 'C' }), ['09:40 P: niedostępny zastępca C']],
    ['unavailable, hand override', set('P', { teacher: 'C', manual: true, override: true }), []],
    ['override flag without manual', set('P', { teacher: 'C', manual: false, override: true }), ['09:40 P: niedostępny zastępca C']],
    ['not a teacher', set('P', { teacher: 'Nowak', manual: true, override: true }), ['09:40 P: niedostępny zastępca Nowak']],
    ['the absent teacher himself', set('P', { teacher: 'A', manual: true, override: true }), ['09:40 P: niedostępny zastępca A']],
    ['both wrong', set('P', { teacher: '' }).map((r) => (r.zone === 'Q' ? { ...r, teacher: 'B' } : r)),
      ['09:40 P: brak zastępcy', '10:35 Q: niedostępny zastępca B']],
    ['rows of other keys are ignored', [...rows, { key: 'x', teacher: '', zone: 'Z', start: '01:00', end: '02:00' }], []],
  ];
  for (const [name, draft, expected] of cases) assert.deepEqual(Engine.validate(doc, MONDAY, draft), expected, name);
});

test('two hand picks of one teacher for overlapping segments each see the other', () => {
  const doc = pairSchool({ withS: true });
  const rows = Engine.build(doc, MONDAY).map((r) => (r.zone === 'P' || r.zone === 'S'
    ? { ...r, teacher: 'B', manual: true, override: r.zone === 'S', reason: BY_HAND } : r));
  assert.deepEqual(Engine.validate(doc, MONDAY, rows), ['09:40 P: niedostępny zastępca B']);
  assert.deepEqual(Engine.warnings(doc, MONDAY, rows).map((w) => [w.zone, w.teacher, w.reason]), [
    ['P', 'B', 'Inne zastępstwo dyżuru: S 09:45–09:55'],
    ['S', 'B', 'Inne zastępstwo dyżuru: P 09:40–09:50'],
  ]);
  const plain = rows.map((r) => ({ ...r, override: false }));
  assert.deepEqual(Engine.validate(doc, MONDAY, plain), ['09:40 P: niedostępny zastępca B', '09:45 S: niedostępny zastępca B']);
});

test('messages and warnings name the short zone; a warning has no label when the row has none', () => {
  const doc = school({
    teachers: ['A', 'B', 'C'],
    lessons: [lesson('B', '08:00', '08:45'), lesson('B', '10:45', '11:30')],
    duties: [duty('A', '09:40', '09:50', 'P', { zoneLabel: 'Parter, sale 101–105' })],
    absences: [allDay('A')],
  });
  const [row] = Engine.build(doc, MONDAY);
  assert.deepEqual(Engine.validate(doc, MONDAY, [{ ...row, teacher: 'C' }]), ['09:40 P: niedostępny zastępca C']);
  assert.deepEqual(Engine.warnings(doc, MONDAY, [{ ...row, teacher: 'C' }]), [{
    key: row.key, teacher: 'C', start: '09:40', zone: 'P', zoneLabel: 'Parter, sale 101–105', reason: 'Brak lekcji w tym dniu',
  }]);
  const bare = { ...row, teacher: 'C' };
  delete bare.zoneLabel;
  assert.deepEqual(Object.keys(Engine.warnings(doc, MONDAY, [bare])[0]), ['key', 'teacher', 'start', 'zone', 'reason']);
  assert.deepEqual(Engine.warnings(doc, MONDAY, [row]), []);
  assert.deepEqual(Engine.warnings(doc, MONDAY, [{ ...row, teacher: '' }]), []);
});

test('fingerprint: only what matters on paper, in key order, escaped as compact JSON', () => {
  const row = { key: 'k', start: '09:40', end: '09:50', zone: 'P', original: 'A', teacher: 'B', zoneLabel: 'P' };
  const cases = [
    ['empty list', [], '[]'],
    ['one row', [row], '[["k","09:40","09:50","P","A","B","zone-label:P"]]'],
    ['manual, reason and further fields do not count',
      [{ ...row, manual: true, reason: 'x', scheduledStart: '09:00', scheduledEnd: '10:00', date: 'd', Uwagi: 'u' }],
      '[["k","09:40","09:50","P","A","B","zone-label:P"]]'],
    ['override', [{ ...row, override: true }], '[["k","09:40","09:50","P","A","B","manual-override","zone-label:P"]]'],
    ['missing label', [{ ...row, zoneLabel: '' }], '[["k","09:40","09:50","P","A","B"]]'],
    ['absent fields are null', [{ key: 'k', zoneLabel: null }], '[["k",null,null,null,null,null]]'],
    ['rows sorted by key', [{ ...row, key: 'b' }, { ...row, key: 'a' }],
      '[["a","09:40","09:50","P","A","B","zone-label:P"],["b","09:40","09:50","P","A","B","zone-label:P"]]'],
    ['escapes', [{ ...row, key: 'q"b\\s/\b\t\n\f\r\u0001\u001f\u007f', teacher: 'Łucja Źdźbło\u2028', zoneLabel: '\ud800x\udfff' }],
      '[["q\\"b\\\\s/\\b\\t\\n\\f\\r\\u0001\\u001f\u007f","09:40","09:50","P","A","Łucja Źdźbło\u2028","zone-label:\\ud800x\\udfff"]]'],
    ['surrogate pairs are written as they are', [{ ...row, teacher: '😀', zoneLabel: undefined }],
      '[["k","09:40","09:50","P","A","😀"]]'],
  ];
  for (const [name, rows, expected] of cases) assert.equal(Engine.fingerprint(rows), expected, name);
});

test('publish refuses rows that fail validation and changes nothing', () => {
  const doc = pairSchool({ absences: [hours('B', '10:30', '10:50')] });
  const rows = Engine.build(pairSchool(), MONDAY).map((r) => (r.zone === 'P' ? { ...r, teacher: '', manual: true } : { ...r, teacher: 'B' }));
  const before = structuredClone(doc);
  assert.throws(() => Engine.publish(doc, MONDAY, rows), { message: '09:40 P: brak zastępcy\n10:35 Q: niedostępny zastępca B' });
  assert.deepEqual(doc, before);
});

test('publish appends versions and returns the one in force for unchanged rows', () => {
  const doc = pairSchool();
  const draft = Engine.build(doc, MONDAY);
  const first = Engine.publish(doc, MONDAY, draft);
  assert.equal(first.version, 1);
  assert.match(first.created, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
  assert.equal(first.fingerprint, Engine.fingerprint(draft));
  assert.deepEqual(first.rows, draft);
  assert.notEqual(first.rows[0], draft[0]);
  assert.deepEqual(first.manualWarnings, []);
  assert.deepEqual(doc.publications[MONDAY], [first]);

  draft[0].teacher = 'changed later';
  assert.equal(first.rows[0].teacher, 'B');

  const again = Engine.publish(doc, MONDAY, Engine.build(doc, MONDAY));
  assert.equal(again, first);
  assert.equal(doc.publications[MONDAY].length, 1);

  // picking by hand the teacher the proposal had chosen anyway prints the same plan
  const samePick = pick(doc, MONDAY, Engine.build(doc, MONDAY), 'P', 'B');
  assert.equal(samePick[0].manual, true);
  assert.equal(Engine.publish(doc, MONDAY, samePick), first);

  const issuedList = doc.publications[MONDAY];
  const override = pick(doc, MONDAY, Engine.build(doc, MONDAY), 'P', 'C');
  const second = Engine.publish(doc, MONDAY, override);
  assert.equal(second.version, 2);
  assert.deepEqual(second.manualWarnings.map((w) => [w.zone, w.teacher, w.reason]), [['P', 'C', C_ON_DUTY]]);
  assert.deepEqual(doc.publications[MONDAY], [first, second]);
  assert.equal(issuedList.length, 1, 'the earlier list is replaced, not extended');
  assert.equal(Engine.publish(doc, MONDAY, override), second);
});

test('publish keeps issued rows as plain data and drops fields without a value', () => {
  const doc = pairSchool();
  const draft = Engine.build(doc, MONDAY).map((r) => ({ ...r, note: undefined, extra: { nested: [1, 2] } }));
  const p = Engine.publish(doc, MONDAY, draft);
  assert.equal('note' in p.rows[0], false);
  draft[0].extra.nested.push(3);
  assert.deepEqual(p.rows[0].extra, { nested: [1, 2] });
});

test('a date without segments issues a version without rows', () => {
  const doc = pairSchool();
  const sunday = '2025-03-09';
  assert.deepEqual(Engine.build(doc, sunday), []);
  assert.deepEqual(Engine.validate(doc, sunday, []), []);
  const p = Engine.publish(doc, sunday, []);
  assert.deepEqual([p.version, p.fingerprint, p.rows, p.manualWarnings], [1, '[]', [], []]);
  assert.equal(Engine.publish(doc, sunday, []), p);
  assert.equal(Engine.publish(doc, sunday, undefined), p);
});

test('publish writes into a document without publications and refuses a broken one in Polish', () => {
  const doc = pairSchool();
  delete doc.publications;
  const p = Engine.publish(doc, MONDAY, Engine.build(doc, MONDAY));
  assert.deepEqual(doc.publications, { [MONDAY]: [p] });

  for (const broken of [[], 'x', 5, true]) {
    const bad = { ...pairSchool(), publications: broken };
    assert.throws(() => Engine.publish(bad, MONDAY, Engine.build(bad, MONDAY)), (e) => !(e instanceof TypeError) && /plan/.test(e.message));
  }
  const badDate = { ...pairSchool(), publications: { [MONDAY]: { version: 1 } } };
  assert.throws(() => Engine.publish(badDate, MONDAY, Engine.build(badDate, MONDAY)), (e) => !(e instanceof TypeError) && /plan/.test(e.message));
  assert.deepEqual(badDate.publications, { [MONDAY]: { version: 1 } });
});

test('validate, warnings, fingerprint and build leave frozen arguments alone', () => {
  const doc = deepFreeze(pairSchool({ withS: true }));
  const rows = deepFreeze(pick(doc, MONDAY, Engine.build(doc, MONDAY), 'P', 'C'));
  assert.doesNotThrow(() => {
    Engine.build(doc, MONDAY, rows);
    Engine.validate(doc, MONDAY, rows);
    Engine.warnings(doc, MONDAY, rows);
    Engine.fingerprint(rows);
  });
});

test('further fields of a duty reach the draft rows and the issued rows unchanged', () => {
  const doc = pairSchool();
  doc.duties[0].Uwagi = 'schody od dziedzińca';
  doc.duties[0].extra = { floor: 1 };
  const rows = Engine.build(doc, MONDAY);
  const p = rows.find((r) => r.zone === 'P');
  assert.deepEqual([p.Uwagi, p.extra], ['schody od dziedzińca', { floor: 1 }]);
  const issued = Engine.publish(doc, MONDAY, rows).rows.find((r) => r.zone === 'P');
  assert.deepEqual([issued.Uwagi, issued.extra], ['schody od dziedzińca', { floor: 1 }]);
});

test('the initial document has no segments on any date and issues an empty plan', () => {
  const seed = JSON.parse(require('node:fs').readFileSync(require('node:path').join(__dirname, '../../ui/seed.json'), 'utf8'));
  for (const date of [MONDAY, '2025-03-08', '2026-01-01']) {
    assert.deepEqual(Engine.duties(seed, date), []);
    assert.deepEqual(Engine.build(seed, date), []);
  }
  assert.equal(Engine.publish(seed, MONDAY, []).fingerprint, '[]');
});
