// Builds timetable PDFs laid out like the school timetable program's collective printouts, for
// the PDF reader's browser tests and the benchmark. A page is a list of text pieces placed by
// their baseline measured from the top of the page, exactly as the reader sees them.
import { readFileSync } from 'node:fs';
import { PDFDocument } from 'pdf-lib';
import fontkit from '@pdf-lib/fontkit';

export const FONT_FILE = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
export const PAGE = { width: 842, height: 595 };

// The grid of the printout: ten lesson columns 66 units apart, five day rows 78 units apart.
export const GRID = {
  titleX: 60, titleY: 50, titleSize: 20,
  headY: 85, headSize: 12,
  timeY: 104, timeSize: 8,
  dayX: 40, daySize: 12,
  classSize: 10, roomSize: 12,
  headCentre: (k) => 130 + 66 * k,
  dayBaseline: (d) => 160 + 78 * d,
  pitch: 66,
};
export const DAY_HEADS = ['Pn', 'Wt', 'Śr', 'Cz', 'Pi'];

const hhmm = (minutes) => `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;
// Lesson k runs 45 minutes from 07:10 + 55 k minutes.
export const lessonTimes = (k) => [hhmm(430 + 55 * k), hhmm(475 + 55 * k)];

let fontBytes;
let measureFont;
async function measurer() {
  if (!measureFont) {
    fontBytes ??= readFileSync(FONT_FILE);
    const doc = await PDFDocument.create();
    doc.registerFontkit(fontkit);
    measureFont = await doc.embedFont(fontBytes, { subset: true });
  }
  return measureFont;
}

// Width of a text as the embedded font sets it.
export async function textWidth(text, size) {
  return (await measurer()).widthOfTextAtSize(text, size);
}

const piece = async (text, x, y, size) => ({ text, x, y, size, w: await textWidth(text, size) });
const centred = async (text, cx, y, size) => piece(text, cx - (await textWidth(text, size)) / 2, y, size);

// The pieces of one standard page. `cells` are { day, lesson, classes, room? }; a room piece is
// set flush with the column's right rule, as the program prints it on teachers' plans.
export async function timetablePage({ title, cells = [] }) {
  const g = GRID;
  const pieces = [await piece(title, g.titleX, g.titleY, g.titleSize)];
  for (let k = 0; k < 10; k++) pieces.push(await centred(String(k), g.headCentre(k), g.headY, g.headSize));
  for (let k = 0; k < 10; k++) pieces.push(await centred(lessonTimes(k).join('–'), g.headCentre(k), g.timeY, g.timeSize));
  for (let d = 0; d < 5; d++) pieces.push(await piece(DAY_HEADS[d], g.dayX, g.dayBaseline(d), g.daySize));
  for (const cell of cells) {
    const base = g.dayBaseline(cell.day);
    pieces.push(await centred(cell.classes, g.headCentre(cell.lesson), base - 12, g.classSize));
    if (cell.room !== undefined) pieces.push(await roomPiece(cell.room, cell.lesson, base + 12));
  }
  return pieces;
}

// A piece whose right edge stands where the reader looks for a room.
export async function roomPiece(text, lesson, y, size = GRID.roomSize, offset = 0) {
  const right = GRID.headCentre(lesson) + GRID.pitch / 2 - 3.4 + offset;
  return piece(text, right - (await textWidth(text, size)), y, size);
}

export { piece, centred };

// Writes the pages (lists of pieces) into a PDF and yields its bytes.
export async function pdfBytes(pages) {
  fontBytes ??= readFileSync(FONT_FILE);
  const doc = await PDFDocument.create();
  doc.registerFontkit(fontkit);
  const font = await doc.embedFont(fontBytes, { subset: true });
  for (const pieces of pages) {
    const page = doc.addPage([PAGE.width, PAGE.height]);
    for (const p of pieces) page.drawText(p.text, { x: p.x, y: PAGE.height - p.y, size: p.size, font });
  }
  return doc.save({ useObjectStreams: false });
}

// A school's teachers' plan: `teachers` pages, each with `lessonsPerPage` lessons spread over the
// week; used by the benchmark.
export async function teachersPlan(teachers, lessonsPerPage = 25) {
  const pages = [];
  for (let t = 0; t < teachers; t++) {
    const cells = [];
    for (let i = 0; i < lessonsPerPage; i++) {
      const day = i % 5;
      const lesson = (Math.floor(i / 5) * 2 + t) % 10;
      cells.push({ day, lesson, classes: `${1 + (i % 8)}${i % 2 ? 'b' : 'a'}`, room: String(100 + ((t + i) % 40)) });
    }
    pages.push(await timetablePage({ title: `Nauczyciel${t} Imię${t}`, cells }));
  }
  return pdfBytes(pages);
}
