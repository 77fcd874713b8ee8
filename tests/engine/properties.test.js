'use strict';
// Properties of the engine on generated school weeks.
const test = require('node:test');
const assert = require('node:assert/strict');
const { Engine, WEEK, allDay, deepFreeze, random, randomSchool, randomHandChoices } = require('./fixtures.js');

const SEEDS = Array.from({ length: 40 }, (_, i) => 1000 + i * 7919);
const DATES = [...WEEK, '2025-03-08'];

function* generated() {
  for (const seed of SEEDS) {
    const doc = randomSchool(seed);
    for (const date of DATES) yield { seed, doc, date, label: 'seed ' + seed + ' on ' + date };
  }
}

// The same document after something the rebuild must react to: a new absence and a lost teacher.
function changed(doc, seed) {
  const rng = random(seed + 1);
  const next = structuredClone(doc);
  next.absences.push(allDay(rng.pick(next.teachers), rng.pick(WEEK)));
  if (rng.chance(0.3)) next.teachers = next.teachers.filter((t) => t !== rng.pick(next.teachers));
  return next;
}

test('build gives every segment exactly one row, in start and zone order', () => {
  for (const { doc, date, label } of generated()) {
    const segments = Engine.duties(doc, date);
    const rows = Engine.build(doc, date);
    assert.deepEqual(rows.map((r) => r.key).sort(), segments.map((s) => s.key).sort(), label);
    assert.equal(new Set(rows.map((r) => r.key)).size, rows.length, label);
    for (const row of rows) {
      const segment = segments.find((s) => s.key === row.key);
      assert.equal(row.original, segment.teacher, label);
      assert.equal(row.date, date, label);
      assert.equal(row.manual, false, label);
    }
    const order = rows.map((r) => [r.start, r.zone]);
    const sorted = order.slice().sort((a, b) => a[0].localeCompare(b[0]) || a[1].localeCompare(b[1]));
    assert.deepEqual(order, sorted, label);
  }
});

test('a fresh proposal only fails validation where nobody was available', () => {
  for (const { doc, date, label } of generated()) {
    const rows = Engine.build(doc, date);
    const open = rows.filter((r) => r.teacher === '');
    assert.deepEqual(Engine.validate(doc, date, rows), open.map((r) => r.start + ' ' + r.zone + ': brak zastępcy'), label);
    assert.deepEqual(Engine.warnings(doc, date, rows), [], label);
  }
});

test('a rebuild keeps exactly the hand-made choices that are still possible', () => {
  for (const { seed, doc, date, label } of generated()) {
    const previous = randomHandChoices(doc, date, Engine.build(doc, date), seed);
    const next = changed(doc, seed);
    const rows = Engine.build(next, date, previous);
    const kept = [];
    for (const segment of Engine.duties(next, date)) {
      const row = rows.find((r) => r.key === segment.key);
      const old = previous.find((r) => r.key === segment.key && r.manual);
      const choice = old && old.teacher !== '' &&
        Engine.choices(next, segment, date, kept).find((c) => c.teacher === old.teacher);
      if (choice && (choice.available || old.override)) {
        assert.deepEqual([row.teacher, row.manual, row.override], [old.teacher, true, !choice.available], label);
        assert.equal(row.reason, choice.available ? 'Wybór ręczny' : 'Wybór ręczny mimo niedostępności: ' + choice.reason, label);
        kept.push(row);
      } else {
        assert.equal(row.manual, false, label + ' ' + segment.key);
      }
    }
  }
});

test('building on a built draft changes nothing', () => {
  for (const { seed, doc, date, label } of generated()) {
    const previous = randomHandChoices(doc, date, Engine.build(doc, date), seed);
    const once = Engine.build(changed(doc, seed), date, previous);
    assert.deepEqual(Engine.build(changed(doc, seed), date, once), once, label);
  }
});

test('the fingerprint does not depend on the order of the rows', () => {
  for (const { seed, doc, date, label } of generated()) {
    const rows = randomHandChoices(doc, date, Engine.build(doc, date), seed);
    const rng = random(seed);
    const shuffled = rows.slice().sort(() => rng.next() - 0.5);
    assert.equal(Engine.fingerprint(shuffled), Engine.fingerprint(rows), label);
    assert.equal(Engine.fingerprint(rows.slice().reverse()), Engine.fingerprint(rows), label);
  }
});

test('issuing twice without a change returns the same version', () => {
  for (const { seed, doc, date, label } of generated()) {
    const document = structuredClone(doc);
    const rows = randomHandChoices(document, date, Engine.build(document, date), seed);
    if (Engine.validate(document, date, rows).length > 0) {
      assert.throws(() => Engine.publish(document, date, rows), label);
      assert.deepEqual(document.publications, {}, label);
      continue;
    }
    const first = Engine.publish(document, date, rows);
    const second = Engine.publish(document, date, structuredClone(rows).reverse());
    assert.equal(second, first, label);
    assert.equal(document.publications[date].length, 1, label);
    assert.deepEqual(first.manualWarnings, Engine.warnings(document, date, rows), label);
  }
});

test('no call changes its arguments', () => {
  for (const { seed, doc, date, label } of generated()) {
    const frozen = deepFreeze(structuredClone(doc));
    const copy = structuredClone(frozen);
    const rows = deepFreeze(randomHandChoices(frozen, date, Engine.build(frozen, date), seed));
    const rowsCopy = structuredClone(rows);
    const segments = deepFreeze(Engine.duties(frozen, date));
    for (const segment of segments) {
      Engine.choices(frozen, segment, date, rows);
      Engine.candidates(frozen, segment, date, rows);
      for (const teacher of frozen.teachers.slice(0, 3)) {
        try { Engine.manualSelection(frozen, segment, date, rows, teacher); } catch (e) { assert.equal(e.message, 'Nie można wybrać tego nauczyciela.'); }
      }
      Engine.overlap(segment, rows[0]);
      Engine.absent(frozen, segment.teacher, date, segment);
    }
    Engine.lessons(frozen, frozen.teachers[0], date);
    Engine.build(frozen, date, rows);
    Engine.validate(frozen, date, rows);
    Engine.warnings(frozen, date, rows);
    Engine.fingerprint(rows);
    const writable = structuredClone(frozen);
    try { Engine.publish(writable, date, rows); } catch (e) { assert.notEqual(e.message, '', label); }
    assert.deepEqual(frozen, copy, label);
    assert.deepEqual(rows, rowsCopy, label);
  }
});
