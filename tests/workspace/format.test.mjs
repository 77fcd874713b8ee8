// The workspace's pure helpers: Polish number forms and the folding that makes searches ignore
// case and diacritics.
import test from 'node:test';
import assert from 'node:assert/strict';
import { plural, pluralForm, fold, matchesSearch } from '../../ui/format.js';

test('Polish number forms', () => {
  const forms = ['dyżur', 'dyżury', 'dyżurów'];
  const cases = [
    [0, '0 dyżurów'], [1, '1 dyżur'], [2, '2 dyżury'], [3, '3 dyżury'], [4, '4 dyżury'], [5, '5 dyżurów'],
    [11, '11 dyżurów'], [12, '12 dyżurów'], [13, '13 dyżurów'], [14, '14 dyżurów'], [21, '21 dyżurów'],
    [22, '22 dyżury'], [24, '24 dyżury'], [25, '25 dyżurów'], [101, '101 dyżurów'], [102, '102 dyżury'],
    [112, '112 dyżurów'], [114, '114 dyżurów'], [122, '122 dyżury'], [1000, '1000 dyżurów'],
  ];
  for (const [n, text] of cases) assert.equal(plural(n, ...forms), text, `n = ${n}`);
  assert.equal(pluralForm(3, 'wymaga', 'wymagają', 'wymaga'), 'wymagają');
  assert.equal(plural(1, 'miejsce', 'miejsca', 'miejsc'), '1 miejsce');
});

test('search folds case and Polish letters', () => {
  assert.equal(fold('Żółw ŁĄKA Wójcik Ćma Źrebię Ńęś'), 'zolw laka wojcik cma zrebie nes');
  const cases = [
    ['Wójcik Anna', 'woj', true],
    ['Wójcik Anna', 'wój', true],
    ['Wójcik Anna', 'WÓJ', true],
    ['Żółw Łucja', 'zolw', true],
    ['Żółw Łucja', ' lucja ', true],
    ['Żółw Łucja', 'ŁUC', true],
    ['Nowak Adam', 'woj', false],
    ['Nowak Adam', '', true],
    // A name written with combining marks (NFD) matches one typed with composed letters.
    ['Wo\u0301jcik', 'wój', true],
  ];
  for (const [name, query, found] of cases) assert.equal(matchesSearch(name, query), found, `${name} / ${query}`);
});
