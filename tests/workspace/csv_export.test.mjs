// The CSV files for the office: the text a spreadsheet reads, and what goes into each file.
import test from 'node:test';
import assert from 'node:assert/strict';
import { csvField, csvText, substitutionRecords, absenceRecords, localMoment } from '../../ui/csv_export.js';

test('fields are quoted where a spreadsheet would misread them, and formulas are defused', () => {
  const cases = [
    ['Wójcik Żaneta', 'Wójcik Żaneta'],
    ['Korytarz; parter', '"Korytarz; parter"'],
    ['Sala "duża"', '"Sala ""duża"""'],
    ['dwie\nlinie', '"dwie\nlinie"'],
    [' spacja', '" spacja"'],
    ['=HYPERLINK("x")', '"\'=HYPERLINK(""x"")"'],
    ['+48', "'+48"],
    ['-1', "'-1"],
    ['@SUM', "'@SUM"],
    [3, '3'],
    [undefined, ''],
    [null, ''],
  ];
  for (const [value, written] of cases) assert.equal(csvField(value), written, String(value));
});

test('a file begins with the byte-order mark and separates fields by semicolons and lines by CRLF', () => {
  const textOut = csvText(['Nauczyciel', 'Od'], [['Łęcka; Ż.', '2026-12-14'], ['Ćma', '2026-12-15']]);
  assert.equal(textOut, '\uFEFFNauczyciel;Od\r\n"Łęcka; Ż.";2026-12-14\r\nĆma;2026-12-15\r\n');
  assert.deepEqual([...Buffer.from(textOut, 'utf8').subarray(0, 3)], [0xef, 0xbb, 0xbf]);
});

const row = (zone, zoneLabel, original, teacher, start) => ({ zone, zoneLabel, original, teacher, start, end: '09:50' });

test('substitutions: the rows of every version in force of the period, by date', () => {
  const created = '2026-12-15T06:05:09.000Z';
  const doc = {
    publications: {
      '2026-12-15': [{ version: 1, created, rows: [row('P', 'Parter', 'A', 'B', '09:40')] },
        { version: 2, created, rows: [row('P', 'Parter', 'A', 'C', '09:40'), row('Q', '', 'X', 'B', '09:45')] }],
      '2026-12-14': [{ version: 1, created, rows: [row('Q', 'Q', 'X', 'D', '09:40')] }],
      '2026-12-21': [{ version: 1, created, rows: [row('Q', 'Q', 'X', 'D', '09:40')] }],
      '2026-12-16': [{ version: 1, created, rows: [] }],
    },
  };
  const at = localMoment(created);
  assert.match(at, /^2026-12-15 \d\d:05:09$/);
  assert.deepEqual(substitutionRecords(doc, '2026-12-14', '2026-12-20'), [
    ['2026-12-14', '09:40–09:50', 'Q', 'X', 'D', 1, at],
    ['2026-12-15', '09:40–09:50', 'Parter', 'A', 'C', 2, at],
    ['2026-12-15', '09:45–09:50', 'Q', 'X', 'B', 2, at],
  ]);
  assert.deepEqual(substitutionRecords(doc, '2026-12-16', '2026-12-20'), []);
});

test('absences: those touching the period, by first day then name, hourly only with start and end', () => {
  const doc = {
    absences: [
      { teacher: 'Żak', from: '2026-12-10', to: '2026-12-14' },
      { teacher: 'Adamczyk', from: '2026-12-15', to: '2026-12-15', start: '08:00', end: '09:30' },
      { teacher: 'Ćwik', from: '2026-12-10', to: '2026-12-12' },
      { teacher: 'Bąk', from: '2026-12-15', to: '2026-12-15', start: '08:00' },
      { teacher: 'Łoś', from: '2026-12-21', to: '2026-12-21' },
    ],
  };
  assert.deepEqual(absenceRecords(doc, '2026-12-14', '2026-12-20'), [
    ['Żak', '2026-12-10', '2026-12-14', 'Cały dzień'],
    ['Adamczyk', '2026-12-15', '2026-12-15', '08:00–09:30'],
    ['Bąk', '2026-12-15', '2026-12-15', 'Cały dzień'],
  ]);
});
