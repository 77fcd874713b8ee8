// Undo's bookkeeping: which parts of the document a step changed, and the document that taking
// it back gives.
import test from 'node:test';
import assert from 'node:assert/strict';
import { changesBetween, undone } from '../../ui/undo.js';

const base = () => ({
  schema: 1,
  revision: 7,
  teachers: ['A', 'B'],
  absences: [{ id: '1', teacher: 'A', from: '2027-01-04', to: '2027-01-08' }],
  drafts: { '2027-01-04': [{ key: 'k1', teacher: 'B' }], '2027-01-05': [{ key: 'k2', teacher: '' }] },
  publications: { '2027-01-04': [{ version: 1, rows: [] }] },
});

test('a step back restores what the step changed and nothing else', () => {
  const cases = [
    ['an absence withdrawn', (d) => { d.absences.splice(0, 1); d.drafts['2027-01-05'] = []; }],
    ['a new key added', (d) => { d.schoolName = 'SP 1'; }],
    ['a key removed', (d) => { delete d.teachers; }],
    ['a draft created for a new date', (d) => { d.drafts['2027-01-06'] = [{ key: 'k3', teacher: 'A' }]; }],
    ['a hand choice', (d) => { d.drafts['2027-01-04'][0].teacher = 'A'; }],
  ];
  for (const [name, step] of cases) {
    const before = base();
    const after = structuredClone(before);
    step(after);
    after.revision = 8;
    const changes = changesBetween(before, after);
    const back = undone(after, changes);
    assert.deepEqual({ ...back, revision: 7 }, before, name);
    assert.equal(back.revision, 8, `${name}: the revision is the current one`);
    assert.equal(after.revision, 8, `${name}: the current document is not touched`);
  }
});

test('only the changed dates are kept', () => {
  const before = base();
  const after = structuredClone(before);
  after.drafts['2027-01-05'][0].teacher = 'A';
  assert.deepEqual(changesBetween(before, after), { drafts: { perDate: { '2027-01-05': [{ key: 'k2', teacher: '' }] } } });
  assert.deepEqual(changesBetween(before, structuredClone(before)), {});
});

test('issued versions stay, unless a whole copy is taken back', () => {
  const before = base();
  const after = structuredClone(before);
  after.publications['2027-01-04'].push({ version: 2, rows: [] });
  after.absences = [];
  const changes = changesBetween(before, after);
  const back = undone(after, changes);
  assert.equal(back.publications['2027-01-04'].length, 2);
  assert.deepEqual(back.absences, before.absences);
  assert.equal(undone(after, changes, { keepIssued: false }).publications['2027-01-04'].length, 1);
});
