// How long a plan import keeps the user waiting, in Chromium against the real server.
//
//   node bench/imports.bench.mjs [runs]
//
// Two imports through parseImport, each as the median of several runs after one warm-up:
//  - a 60-page teachers' plan PDF (25 lessons a page), against the baseline of PDF.js alone
//    opening the same file and reading every page's text content, measured in the same run;
//    while it reads, a zero-delay timer loop records the longest stretch the page could not
//    answer, and the progress callback counts its updates;
//  - a 50 000-row lessons CSV, against the baseline of decoding the same bytes and splitting
//    them into lines and fields with String.split, measured in the same run.
// Goals: the PDF under 2 s with at least one progress update per page, the CSV under 300 ms.
import { startServer } from '../tests/support/server.mjs';
import { launchBrowser } from '../tests/support/browser.mjs';
import { teachersPlan } from '../tests/imports/timetable-pdf.mjs';

const RUNS = Math.max(3, Number(process.argv[2]) || 7);
const PAGES = 60;
const CSV_ROWS = 50000;

function lessonsCsv(rows) {
  const days = ['Poniedziałek', 'Wtorek', 'Środa', 'Czwartek', 'Piątek'];
  const lines = ['\ufeffNauczyciel;Dzień;Nr lekcji;Od;Do;Sala;Klasy'];
  for (let i = 0; i < rows; i++) {
    const teacher = Math.floor(i / 50);
    const day = Math.floor(i / 10) % 5;
    const lesson = i % 10;
    const start = 430 + 55 * lesson;
    const hhmm = (m) => `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
    lines.push(`Kowalski${teacher} Jan;${days[day]};${lesson};${hhmm(start)};${hhmm(start + 45)};${100 + (i % 60)};${1 + (i % 8)}a ${1 + (i % 8)}b`);
  }
  return lines.join('\r\n') + '\r\n';
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function main() {
  const pdf = await teachersPlan(PAGES);
  const csvBytes = new TextEncoder().encode(lessonsCsv(CSV_ROWS));
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto(`${server.base}/api/health`);
    await page.evaluate(async ({ pdf64, csv64 }) => {
      const bytes = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      window.benchFiles = { pdf: bytes(pdf64), csv: bytes(csv64) };
      window.benchImports = await import('/imports.js');
      window.benchPdfjs = await import('/vendor/pdf.mjs');
    }, { pdf64: Buffer.from(pdf).toString('base64'), csv64: Buffer.from(csvBytes).toString('base64') });

    const runPdf = () => page.evaluate(async () => {
      const file = new File([window.benchFiles.pdf], 'plan-nauczycieli.pdf');
      let updates = 0;
      let longest = 0;
      let last = performance.now();
      let ticking = true;
      const tick = () => {
        const now = performance.now();
        longest = Math.max(longest, now - last);
        last = now;
        if (ticking) setTimeout(tick, 0);
      };
      setTimeout(tick, 0);
      const t0 = performance.now();
      const records = await window.benchImports.parseImport(file, 'lessons', { teachers: [] }, () => { updates += 1; });
      const ms = performance.now() - t0;
      ticking = false;
      return { ms, records: records.length, updates, longest };
    });
    const runPdfBaseline = () => page.evaluate(async () => {
      const pdfjs = window.benchPdfjs;
      pdfjs.GlobalWorkerOptions.workerSrc = new URL('/vendor/pdf.worker.mjs', location.href).href;
      const t0 = performance.now();
      const data = new Uint8Array(await new File([window.benchFiles.pdf], 'x.pdf').arrayBuffer());
      const task = pdfjs.getDocument({ data, useSystemFonts: true, isEvalSupported: false });
      const doc = await task.promise;
      let items = 0;
      for (let p = 1; p <= doc.numPages; p++) items += (await (await doc.getPage(p)).getTextContent()).items.length;
      await task.destroy();
      return { ms: performance.now() - t0, items };
    });
    const runCsv = () => page.evaluate(async () => {
      const file = new File([window.benchFiles.csv], 'plan-nauczycieli.csv');
      const t0 = performance.now();
      const records = await window.benchImports.parseImport(file, 'lessons', { teachers: [] });
      return { ms: performance.now() - t0, records: records.length };
    });
    const runCsvBaseline = () => page.evaluate(async () => {
      const file = new File([window.benchFiles.csv], 'x.csv');
      const t0 = performance.now();
      const text = new TextDecoder().decode(await file.arrayBuffer());
      const rows = text.split('\n').map((line) => line.split(';'));
      return { ms: performance.now() - t0, records: rows.length };
    });

    // Warm-up: loads PDF.js and lets the engine compile the readers.
    await runPdf(); await runPdfBaseline(); await runCsv(); await runCsvBaseline();

    const results = { pdf: [], pdfBase: [], csv: [], csvBase: [] };
    let pdfInfo;
    for (let i = 0; i < RUNS; i++) {
      // Interleaved, so the machine's noise falls on both sides alike.
      pdfInfo = await runPdf();
      results.pdf.push(pdfInfo);
      results.pdfBase.push(await runPdfBaseline());
      results.csv.push(await runCsv());
      results.csvBase.push(await runCsvBaseline());
    }
    const m = Object.fromEntries(Object.entries(results).map(([k, list]) => [k, median(list.map((r) => r.ms))]));
    const worstGap = Math.max(...results.pdf.map((r) => r.longest));
    const fewestUpdates = Math.min(...results.pdf.map((r) => r.updates));
    console.log(`runs: ${RUNS} (medians, ms; one warm-up run before)`);
    console.log(`PDF ${PAGES} pages, ${pdfInfo.records} lessons, ${pdf.length} bytes`);
    console.log(`  parseImport          ${m.pdf.toFixed(1)}   goal < 2000`);
    console.log(`  PDF.js text alone    ${m.pdfBase.toFixed(1)}   ratio ${(m.pdf / m.pdfBase).toFixed(2)}`);
    console.log(`  progress updates     ${fewestUpdates} (fewest of any run; pages ${PAGES})`);
    console.log(`  longest main-thread stall while reading  ${worstGap.toFixed(1)} (worst run)`);
    console.log(`CSV ${CSV_ROWS} rows, ${csvBytes.length} bytes`);
    console.log(`  parseImport          ${m.csv.toFixed(1)}   goal < 300`);
    console.log(`  decode + split       ${m.csvBase.toFixed(1)}   ratio ${(m.csv / m.csvBase).toFixed(2)}`);
  } finally {
    await browser.close();
    await server.stop();
  }
}

await main();
