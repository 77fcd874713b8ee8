'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { Engine } = require('./fixtures.js');

const MEMBERS = ['days', 'min', 'overlap', 'weekday', 'absent', 'duties', 'lessons', 'choices', 'candidates',
  'manualSelection', 'build', 'validate', 'warnings', 'fingerprint', 'publish'];
const SOURCE = fs.readFileSync(path.join(__dirname, '../../ui/engine.js'), 'utf8');

test('the engine object has exactly its members, in order', () => {
  assert.deepEqual(Object.keys(Engine), MEMBERS);
  assert.deepEqual(Engine.days, ['Poniedziałek', 'Wtorek', 'Środa', 'Czwartek', 'Piątek']);
});

test('without module the script sets the global Engine, on window where there is one', () => {
  const bare = vm.createContext({});
  vm.runInContext(SOURCE, bare);
  assert.deepEqual(JSON.parse(vm.runInContext('JSON.stringify(Object.keys(Engine))', bare)), MEMBERS);

  const page = vm.createContext({});
  vm.runInContext('var window = globalThis;', page);
  vm.runInContext(SOURCE, page);
  assert.equal(vm.runInContext('typeof window.Engine.build', page), 'function');

  const common = vm.createContext({ module: { exports: {} } });
  vm.runInContext(SOURCE, common);
  assert.deepEqual(JSON.parse(vm.runInContext('JSON.stringify(Object.keys(module.exports))', common)), MEMBERS);
  assert.equal(vm.runInContext('typeof Engine', common), 'undefined');
});

test('min reads a clock time as minutes since midnight', () => {
  const cases = [
    ['08:00', 480], ['00:00', 0], ['23:59', 1439], ['7:05', 425], ['09:40:30', 580],
    ['0800', NaN], ['', NaN], ['ab:cd', NaN], [':30', NaN], [undefined, NaN], [480, NaN],
  ];
  for (const [time, minutes] of cases) assert.equal(Engine.min(time), minutes, String(time));
});

test('overlap is strict: touching intervals do not overlap', () => {
  const span = (start, end) => ({ start, end });
  const cases = [
    [span('09:40', '09:50'), span('09:45', '09:55'), true],
    [span('09:40', '09:50'), span('09:50', '10:00'), false],
    [span('09:50', '10:00'), span('09:40', '09:50'), false],
    [span('09:00', '11:00'), span('09:40', '09:50'), true],
    [span('09:40', '09:50'), span('09:40', '09:50'), true],
    [span('09:40', '09:40'), span('09:00', '10:00'), true],
    [span('bad', '09:50'), span('09:40', '09:50'), false],
    [null, span('09:40', '09:50'), false],
  ];
  for (const [a, b, expected] of cases) assert.equal(Engine.overlap(a, b), expected, JSON.stringify([a, b]));
});

test('weekday counts from Monday 0 and gives no weekday for a text that is not a date', () => {
  const cases = [
    ['2025-03-03', 0], ['2025-03-04', 1], ['2025-03-07', 4], ['2025-03-08', 5], ['2025-03-09', 6],
    ['2024-02-29', 3], ['2025-03-30', 6], ['2025-10-26', 6], ['2000-01-01', 5],
    ['2025-02-29', NaN], ['2025-13-01', NaN], ['2025-3-3', NaN], ['03.03.2025', NaN], ['', NaN], [null, NaN],
  ];
  for (const [date, day] of cases) assert.equal(Engine.weekday(date), day, String(date));
});
