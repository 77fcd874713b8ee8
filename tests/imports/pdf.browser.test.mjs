// The PDF timetable reader in Chromium, with PDF.js as the server hands it out, on printouts
// made here with the printout's coordinates.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  GRID, DAY_HEADS, lessonTimes, timetablePage, pdfBytes, piece, centred, roomPiece,
} from './timetable-pdf.mjs';
import { openImportPage } from './import-page.mjs';

let ctx;
before(async () => { ctx = await openImportPage(); });
after(async () => { await ctx?.close(); });

const S = { teachers: [] };
const lessons = async (pages) => ctx.parseImport('plan.pdf', await pdfBytes(pages), 'lessons', S);
const rooms = async (pages) => ctx.parseImport('sale.pdf', await pdfBytes(pages), 'rooms', S);
const cell = (day, lesson, classes, room) => ({ day, lesson, classes, room });
const okPage = (title) => timetablePage({ title, cells: [cell(0, 0, '1a', '10')] });
const without = (pieces, text) => pieces.filter((p) => p.text !== text);

test('PDF.js reports the pieces where the generator put them', async () => {
  const pieces = await timetablePage({ title: 'Żółkiewska Ścibora', cells: [cell(2, 3, '1a 2b', '214'), cell(4, 9, '8b', 'Sala gimn.')] });
  const items = await ctx.page.evaluate(async (b64) => {
    const pdfjs = await import('/vendor/pdf.mjs');
    pdfjs.GlobalWorkerOptions.workerSrc = new URL('/vendor/pdf.worker.mjs', location.href).href;
    const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const doc = await pdfjs.getDocument({ data, useSystemFonts: true, isEvalSupported: false }).promise;
    const page = await doc.getPage(1);
    const { items: all } = await page.getTextContent();
    const top = page.view[3];
    await doc.destroy();
    return all.filter((i) => i.str.trim() !== '').map((i) => ({ text: i.str, x: i.transform[4], y: top - i.transform[5], w: i.width, h: i.height }));
  }, Buffer.from(await pdfBytes([pieces])).toString('base64'));
  assert.equal(items.length, pieces.length);
  items.forEach((item, i) => {
    const want = pieces[i];
    assert.equal(item.text, want.text);
    for (const [got, meant] of [[item.x, want.x], [item.y, want.y], [item.w, want.w], [item.h, want.size]]) {
      assert.ok(Math.abs(got - meant) < 0.01, `${want.text}: ${got} vs ${meant}`);
    }
  });
});

test('a two-page teachers\' plan', async () => {
  const got = await lessons([
    await timetablePage({ title: 'Nowak Anna', cells: [cell(2, 3, '1a 2B', '214'), cell(0, 9, '8b', 'SG1'), cell(4, 0, '3a', '7')] }),
    await timetablePage({ title: 'Wiśniewski Łukasz', cells: [cell(1, 5, '11ab', '101')] }),
  ]);
  assert.deepStrictEqual(got.pages, [[1, 2], [2, 2]]);
  const [s3, e3] = lessonTimes(3);
  assert.deepStrictEqual(got.records, [
    // Within a page, in the order of each cell's first piece, as the printout lists them.
    { teacher: 'Nowak Anna', day: 2, lesson: 3, start: s3, end: e3, room: '214', classes: ['1a', '2b'] },
    { teacher: 'Nowak Anna', day: 0, lesson: 9, start: lessonTimes(9)[0], end: lessonTimes(9)[1], room: 'SG1', classes: ['8b'] },
    { teacher: 'Nowak Anna', day: 4, lesson: 0, start: lessonTimes(0)[0], end: lessonTimes(0)[1], room: '7', classes: ['3a'] },
    { teacher: 'Wiśniewski Łukasz', day: 1, lesson: 5, start: lessonTimes(5)[0], end: lessonTimes(5)[1], room: '101', classes: ['1a'] },
  ]);
});

test('a title in several pieces joins by position', async () => {
  const pieces = without(await okPage('x'), 'x');
  pieces.push(await piece('Anna', 200, 48, 18), await piece('Nowak', 60, 52, 18), await piece('(mała)', 300, 50, 17));
  const got = await lessons([pieces]);
  assert.equal(got.records[0].teacher, 'Nowak Anna');
});

test('a rooms plan with alias titles', async () => {
  const titles = ['Sala gimnastyczna1', 'Sala gimnastyczna 1', '214 inf', 'Lustra', 'siłownia', 'Sala gimnastyczna2', 'LUSTRA'];
  const pages = [];
  for (const [i, title] of titles.entries()) pages.push(await timetablePage({ title, cells: [cell(i % 5, i, `${1 + i}a`)] }));
  const got = await rooms(pages);
  assert.deepStrictEqual(got.records.map((r) => r.room), ['SG1', 'Sala gimnastyczna 1', '214', 'Lra', 'sił', 'SG2', 'LUSTRA']);
  assert.deepStrictEqual(got.records[2], { room: '214', day: 2, lesson: 2, classes: ['3a'] });
});

test('classes of a cell', async (t) => {
  const cases = [['1A 1a', ['1a']], ['11ab', ['1a']], ['18b', ['8b']], ['gr.2b/3A,2b', ['2b', '3a']]];
  for (const [text, classes] of cases) {
    await t.test(text, async () => {
      const got = await rooms([await timetablePage({ title: '12', cells: [cell(1, 1, text)] })]);
      assert.deepStrictEqual(got.records[0].classes, classes);
    });
  }
  await t.test('pieces of one cell join top to bottom', async () => {
    const pieces = await timetablePage({ title: '12', cells: [] });
    const base = GRID.dayBaseline(3);
    pieces.push(await centred('2', GRID.headCentre(4), base, 10), await centred('b', GRID.headCentre(4) + 10, base, 10),
      await centred('1', GRID.headCentre(4), base - 14, 10));
    const got = await rooms([pieces]);
    // "1 2 b" holds no class; the cell is refused although 2 and b stand side by side.
    assert.equal(got.error, 'Nie rozpoznano klasy: strona 1, Czwartek, lekcja 4');
  });
});

test('the grid\'s lower edge', async (t) => {
  for (const [y, inside] of [[520, true], [520.1, false]]) {
    await t.test(`reference y ${y - 4}`, async () => {
      const pieces = await timetablePage({ title: '12', cells: [cell(0, 0, '1a')] });
      pieces.push(await centred('4b', GRID.headCentre(5), y, 10));
      const got = await rooms([pieces]);
      assert.deepStrictEqual(got.records.map((r) => `${r.day}/${r.lesson}/${r.classes}`), inside ? ['0/0/1a', '4/5/4b'] : ['0/0/1a']);
    });
  }
});

test('the room of a teacher\'s cell', async (t) => {
  const roomCase = async (extra) => {
    const pieces = await timetablePage({ title: 'Nowak Anna', cells: [cell(1, 2, '5a')] });
    const base = GRID.dayBaseline(1);
    for (const [text, dy, size, offset] of extra) pieces.push(await roomPiece(text, 2, base + dy, size, offset));
    return lessons([pieces]);
  };
  const cases = [
    ['the upper of two candidates', [['low', 14, 12, 0], ['high', 6, 12, 0]], 'high'],
    ['just inside the edge', [['near', 10, 12, 0.9]], 'near'],
    ['just inside on the other side', [['near', 10, 12, -0.9]], 'near'],
    ['a taller piece is fine below 17', [['tall', 10, 16.9, 0]], 'tall'],
    ['a too small piece is skipped for a right-sized one', [['tiny', 4, 11, 0], ['ok', 14, 12, 0]], 'ok'],
  ];
  for (const [name, extra, room] of cases) {
    await t.test(name, async () => assert.equal((await roomCase(extra)).records?.[0].room, room));
  }
  const refused = [
    ['no room piece', []],
    ['one unit off the edge', [['far', 10, 12, 1]]],
    ['height 11', [['small', 10, 11, 0]]],
    ['height 17', [['big', 10, 17, 0]]],
  ];
  for (const [name, extra] of refused) {
    await t.test(`${name} is refused`, async () => assert.equal((await roomCase(extra)).error, 'Nie rozpoznano sali: Nowak Anna, lekcja 2'));
  }
});

test('page refusals', async (t) => {
  const headed = async (digits) => {
    const pieces = (await okPage('Nowak Anna')).filter((p) => !(p.y === GRID.headY));
    for (const [i, d] of digits.entries()) pieces.push(await centred(d, GRID.headCentre(i), GRID.headY, GRID.headSize));
    return pieces;
  };
  const grid = 'Nie rozpoznano siatki lekcji na stronie 1';
  const cases = [
    ['a page without text (a scan)', async () => [[]], 'Nie rozpoznano nazwy na stronie 1. Użyj PDF z indywidualnymi planami.'],
    ['a small title', async () => {
      const pieces = without(await okPage('x'), 'x');
      pieces.push(await piece('Nowak Anna', 60, 50, 17));
      return [pieces];
    }, 'Nie rozpoznano nazwy na stronie 1. Użyj PDF z indywidualnymi planami.'],
    ['a plan running over two pages', async () => [await okPage('Nowak Anna'), await okPage('Kowalski Jan'), await okPage('Nowak Anna')],
      'Nie rozpoznano nazwy na stronie 3. Użyj PDF z indywidualnymi planami.'],
    ['heads 1 to 10', async () => [await headed(['1', '2', '3', '4', '5', '6', '7', '8', '9', '10'])], grid],
    ['heads 0 to 8', async () => [await headed(['0', '1', '2', '3', '4', '5', '6', '7', '8'])], grid],
    ['an eleventh digit in the head band', async () => {
      const pieces = await okPage('Nowak Anna');
      pieces.push(await piece('7', 780, 70, 8));
      return [pieces];
    }, grid],
    ['heads out of order', async () => [await headed(['0', '1', '2', '4', '3', '5', '6', '7', '8', '9'])], grid],
    ['day heads written out', async () => {
      const pieces = without(await okPage('Nowak Anna'), 'Śr');
      pieces.push(await piece('Środa', GRID.dayX, GRID.dayBaseline(2), GRID.daySize));
      return [pieces];
    }, 'Brak dni tygodnia na stronie 1'],
    ['a day head at x 90', async () => {
      const pieces = without(await okPage('Nowak Anna'), 'Pi');
      pieces.push(await piece('Pi', 90, GRID.dayBaseline(4), GRID.daySize));
      return [pieces];
    }, 'Brak dni tygodnia na stronie 1'],
    ['times with one-digit hours', async () => {
      const pieces = without(await okPage('Nowak Anna'), lessonTimes(0).join('–'));
      pieces.push(await centred('7:10–7:55', GRID.headCentre(0), GRID.timeY, GRID.timeSize));
      return [pieces];
    }, 'Nie rozpoznano godzin lekcji na stronie 1'],
    ['a time piece 30 units from its head', async () => {
      const pieces = without(await okPage('Nowak Anna'), lessonTimes(9).join('–'));
      pieces.push(await centred(lessonTimes(9).join('–'), GRID.headCentre(9) + 30, GRID.timeY, GRID.timeSize));
      return [pieces];
    }, 'Nie rozpoznano godzin lekcji na stronie 1'],
    ['a column with three times', async () => {
      const pieces = await okPage('Nowak Anna');
      pieces.push(await centred('12:00', GRID.headCentre(4), 110, 6));
      return [pieces];
    }, 'Nie rozpoznano godzin lekcji na stronie 1'],
    ['a cell without a class', async () => [await okPage('A B'), await timetablePage({ title: 'C D', cells: [cell(2, 7, '9a 1c', '5')] })],
      'Nie rozpoznano klasy: strona 2, Środa, lekcja 7'],
  ];
  for (const [name, build, message] of cases) {
    await t.test(name, async () => assert.equal((await lessons(await build())).error, message));
  }
  await t.test('times split over two pieces count', async () => {
    const pieces = without(await okPage('Nowak Anna'), lessonTimes(0).join('–'));
    pieces.push(await centred('07:10', GRID.headCentre(0) - 12, GRID.timeY, GRID.timeSize), await centred('07:55', GRID.headCentre(0) + 12, 110, GRID.timeSize));
    assert.deepStrictEqual((await lessons([pieces])).records.map((r) => [r.start, r.end]), [['07:10', '07:55']]);
  });
});

test('validation after reading', async (t) => {
  await t.test('"214 inf" and 214 name one room', async () => {
    const got = await rooms([await timetablePage({ title: '214 inf', cells: [cell(3, 4, '1a')] }), await timetablePage({ title: '214', cells: [cell(3, 4, '2a')] })]);
    assert.equal(got.error, 'Powielony wpis: 214 / 3 / 4');
  });
  await t.test('reversed lesson times', async () => {
    const pieces = without(await okPage('Nowak Anna'), lessonTimes(0).join('–'));
    pieces.push(await centred('08:00–07:00', GRID.headCentre(0), GRID.timeY, GRID.timeSize));
    assert.equal((await lessons([pieces])).error, 'Błędne godziny, wpis 1');
  });
  await t.test('a plan without any occupied cell', async () => {
    assert.equal((await lessons([await timetablePage({ title: 'Nowak Anna' })])).error, 'Nie odnaleziono wpisów do importu.');
  });
});

test('files PDF.js cannot open fail with its own message', async () => {
  const got = await ctx.parseImport('plan.pdf', 'to nie jest PDF', 'lessons', S);
  assert.ok(got.error && got.error.length > 0);
  // The reader releases the document on that way out too: the next file reads normally.
  assert.equal((await lessons([await okPage('Nowak Anna')])).records.length, 1);
});

test('parsePDF yields raw records before validation', async () => {
  const got = await ctx.parsePDF(await pdfBytes([await timetablePage({ title: 'Nowak Anna', cells: [cell(0, 1, '1a', '5')] })]), 'lessons');
  assert.deepStrictEqual(got.records, [{ teacher: 'Nowak Anna', day: 0, lesson: 1, start: lessonTimes(1)[0], end: lessonTimes(1)[1], room: '5', classes: ['1a'] }]);
  assert.deepStrictEqual(got.pages, [[1, 1]]);
});

test('day heads are the first matching pieces', async () => {
  const pieces = await timetablePage({ title: '12', cells: [cell(1, 1, '1a')] });
  // A second "Wt" further down the margin does not move Tuesday's row.
  pieces.push(await piece('Wt', GRID.dayX, GRID.dayBaseline(4) + 20, GRID.daySize));
  assert.deepStrictEqual((await rooms([pieces])).records.map((r) => r.day), [1]);
  assert.equal(DAY_HEADS[2], 'Śr');
});

test('every reading releases its document and its worker, and sets the worker source anew', async () => {
  const page = await ctx.page.context().newPage();
  try {
    await page.goto(`${ctx.server.base}/api/health`);
    const good = Buffer.from(await pdfBytes([await okPage('Nowak Anna')])).toString('base64');
    const scanned = Buffer.from(await pdfBytes([[]])).toString('base64');
    const got = await page.evaluate(async ({ good, scanned }) => {
      const workers = [];
      const Original = window.Worker;
      window.Worker = class extends Original {
        constructor(...args) { super(...args); this.live = true; workers.push(this); }
        terminate() { this.live = false; super.terminate(); }
      };
      const { parseImport } = await import('/imports.js');
      const pdfjs = await import('/vendor/pdf.mjs');
      const bytes = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const outcomes = [];
      for (const [name, data] of [['ok.pdf', bytes(good)], ['scan.pdf', bytes(scanned)], ['broken.pdf', new TextEncoder().encode('%PDF-1.4 broken')]]) {
        pdfjs.GlobalWorkerOptions.workerSrc = '/nowhere/worker.mjs';
        try {
          outcomes.push((await parseImport(new File([data], name), 'lessons', { teachers: [] })).length);
        } catch (error) {
          outcomes.push(error.message.startsWith('Nie rozpoznano nazwy') ? 'title' : 'library');
        }
      }
      return { outcomes, created: workers.length, live: workers.filter((w) => w.live).length, src: pdfjs.GlobalWorkerOptions.workerSrc };
    }, { good, scanned });
    assert.deepStrictEqual(got.outcomes, [1, 'title', 'library']);
    assert.equal(got.created, 3);
    assert.equal(got.live, 0);
    assert.equal(got.src, `${ctx.server.base}/vendor/pdf.worker.mjs`);
  } finally {
    await page.close();
  }
});
