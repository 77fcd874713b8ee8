'use strict';
// Documents with missing or wrongly typed members must not break the workspace with a TypeError.
const test = require('node:test');
const assert = require('node:assert/strict');
const { Engine, MONDAY, duty, lesson, allDay, hours, school } = require('./fixtures.js');

function sound() {
  return school({
    teachers: ['A', 'B', 'C'],
    lessons: [lesson('B', '08:00', '08:45'), lesson('B', '10:45', '11:30'), lesson('C', '08:00', '12:00', { room: '101', classes: ['1a'] })],
    duties: [duty('A', '09:40', '09:50', 'P')],
    zones: { P: ['101'] },
    records: [{ room: '101', day: 0, lesson: 0, classes: ['1a'] }],
    absences: [allDay('A'), hours('C', '09:00', '09:30')],
  });
}

// Every member called the way the workspace calls it; a refusal must be an Error with a Polish
// message, never a TypeError from reading a member that is not there.
function exercise(doc, label) {
  const calls = [
    () => Engine.absent(doc, 'A', MONDAY),
    () => Engine.absent(doc, 'A', MONDAY, { start: '09:40', end: '09:50' }),
    () => Engine.lessons(doc, 'B', MONDAY),
    () => Engine.duties(doc, MONDAY),
    () => {
      const rows = Engine.build(doc, MONDAY);
      Engine.build(doc, MONDAY, rows);
      for (const segment of Engine.duties(doc, MONDAY)) {
        Engine.choices(doc, segment, MONDAY, rows);
        Engine.candidates(doc, segment, MONDAY, rows);
        Engine.manualSelection(doc, segment, MONDAY, rows, '');
        try { Engine.manualSelection(doc, segment, MONDAY, rows, 'B'); } catch (e) { assert.equal(e.message, 'Nie można wybrać tego nauczyciela.'); }
      }
      Engine.validate(doc, MONDAY, rows);
      Engine.warnings(doc, MONDAY, rows);
      Engine.fingerprint(rows);
    },
    () => Engine.choices(doc, sound().duties[0], MONDAY, undefined),
    () => Engine.publish(doc, MONDAY, Engine.build(doc, MONDAY)),
  ];
  for (const call of calls) {
    try {
      call();
    } catch (error) {
      assert.ok(!(error instanceof TypeError) && !(error instanceof RangeError), label + ': ' + error.stack);
      assert.match(error.message, /[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]|brak|niedostępny/, label + ': ' + error.message);
    }
  }
}

const ODD_VALUES = [undefined, null, 0, 5, '', 'x', true, {}, [], [null], [5], ['x'], [{}], [[]], { records: 5 }, { P: 5 }];
const MEMBERS = ['teachers', 'lessons', 'duties', 'absences', 'zones', 'roomPlan', 'publications', 'drafts'];

test('every member of the document may be missing or of another type', () => {
  for (const member of MEMBERS) {
    for (const value of ODD_VALUES) {
      const doc = sound();
      if (value === undefined) delete doc[member];
      else doc[member] = structuredClone(value);
      exercise(doc, member + ' = ' + JSON.stringify(value));
    }
  }
});

test('the document itself may be missing or of another type', () => {
  for (const value of [undefined, null, 0, 'x', [], {}]) exercise(value, 'document ' + JSON.stringify(value));
});

test('records with missing or wrongly typed fields', () => {
  const fields = {
    lessons: ['teacher', 'day', 'lesson', 'start', 'end', 'room', 'classes'],
    duties: ['day', 'start', 'end', 'zone', 'zoneLabel', 'teacher', 'id'],
    absences: ['teacher', 'from', 'to', 'start', 'end'],
  };
  for (const [member, names] of Object.entries(fields)) {
    for (const name of names) {
      for (const value of [undefined, null, 7, 'x', true, [], {}, ['a']]) {
        const doc = sound();
        for (const record of doc[member]) {
          if (value === undefined) delete record[name];
          else record[name] = structuredClone(value);
        }
        exercise(doc, member + '.' + name + ' = ' + JSON.stringify(value));
      }
    }
  }
  for (const value of [null, 5, 'x', { room: null, day: 0, lesson: 'x', classes: 'x' }]) {
    const doc = sound();
    doc.roomPlan.records.push(value);
    exercise(doc, 'room record ' + JSON.stringify(value));
  }
});

test('missing absences, zones and room plan count as empty', () => {
  const doc = sound();
  const [segment] = Engine.duties(doc, MONDAY);
  const withEmpty = { ...doc, zones: {}, roomPlan: { records: [] } };
  const without = { ...doc };
  delete without.zones;
  delete without.roomPlan;
  assert.deepEqual(Engine.choices(without, segment, MONDAY), Engine.choices(withEmpty, segment, MONDAY));
  const noRecords = { ...doc, roomPlan: {} };
  assert.deepEqual(Engine.choices(noRecords, segment, MONDAY), Engine.choices({ ...doc, roomPlan: { records: [] } }, segment, MONDAY));
  const noAbsences = { ...doc };
  delete noAbsences.absences;
  assert.deepEqual(Engine.duties(noAbsences, MONDAY), []);
  assert.deepEqual(Engine.build(noAbsences, MONDAY), []);
});

test('rows and assignments that are not lists, or hold things that are not rows, are read as far as they go', () => {
  const doc = sound();
  const [segment] = Engine.duties(doc, MONDAY);
  const rows = Engine.build(doc, MONDAY);
  for (const odd of [undefined, null, 5, 'x', {}, [null, 5, 'x']]) {
    assert.doesNotThrow(() => Engine.choices(doc, segment, MONDAY, odd), String(odd));
    assert.deepEqual(Engine.build(doc, MONDAY, odd), rows, String(odd));
    assert.deepEqual(Engine.validate(doc, MONDAY, odd), ['09:40 P: brak zastępcy'], String(odd));
    assert.deepEqual(Engine.warnings(doc, MONDAY, odd), [], String(odd));
    assert.equal(Engine.fingerprint(odd), '[]', String(odd));
  }
  assert.deepEqual(Engine.validate(doc, MONDAY, [null, ...rows, 5]), []);
  for (const odd of [undefined, null, 5, 'x']) {
    assert.deepEqual(Engine.choices(doc, odd, MONDAY), [], String(odd));
    assert.throws(() => Engine.manualSelection(doc, odd, MONDAY, [], 'B'), { message: 'Nie można wybrać tego nauczyciela.' });
  }
});
