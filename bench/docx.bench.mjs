// How long the DOCX table extraction makes the user wait on a large duty schedule, and how much
// memory the server takes for it.
//
//   node bench/docx.bench.mjs [runs]        (build/pelivo must be built; needs unzip and xmllint)
//
// The file: 14 MiB, five weekday tables of several thousand rows of Polish names (about 15 MB of
// WordprocessingML, deflated), plus a stored picture of random bytes, as schedules with a school
// logo have. Measured, as medians of interleaved runs in the same session: POST /api/docx from
// the first byte sent to the last byte of the answer, and as the baseline the practical floor of
// the same work, `unzip -p FILE word/document.xml | xmllint --stream --noout -` (inflate and one
// streaming XML pass). Also the server's peak resident memory (VmHWM) against the upload's size,
// and GET /api/state while three extractions run at once. A POST of as many bytes that are no
// archive at all shows what the upload itself costs.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { startServer } from '../tests/support/server.mjs';
import { zip } from '../tests/support/zip.mjs';

const RUNS = Math.max(3, Number(process.argv[2]) || 7);
const TARGET_SIZE = 14 * 1024 * 1024;

// ---- the file -----------------------------------------------------------------------------------

function random(seed) {
  let state = seed >>> 0;
  return () => {
    state ^= state << 13; state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5; state >>>= 0;
    return state / 4294967296;
  };
}

const FIRST = ['Anna', 'Łukasz', 'Małgorzata', 'Grzegorz', 'Żaneta', 'Paweł', 'Katarzyna', 'Jędrzej', 'Agnieszka',
  'Michał', 'Bożena', 'Wojciech', 'Elżbieta', 'Mikołaj', 'Ewa', 'Sławomir', 'Joanna', 'Radosław'];
const LAST = ['Nowak', 'Kowalski', 'Wiśniewska', 'Wójcik', 'Kowalczyk', 'Kamiński', 'Lewandowska', 'Zieliński',
  'Szymańska', 'Woźniak', 'Dąbrowski', 'Kozłowska', 'Brzęczyszczykiewicz', 'Mazur', 'Kwiatkowski', 'Krawczyk',
  'Piątek', 'Grabowska', 'Źdźbło', 'Pawłowski', 'Michalak', 'Nowicka', 'Adamczyk', 'Dudek', 'Zając', 'Wróbel'];
const PLACES = ['Parter — hol główny, sale 1–4', 'I piętro — korytarz A, sale 101–112', 'II piętro — łącznik',
  'Sala gimnastyczna i boisko'];
const DAYS = ['Poniedziałek', 'Wtorek', 'Środa', 'Czwartek', 'Piątek'];
const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

function cell(width, text) {
  return `<w:tc><w:tcPr><w:tcW w:w="${width}" w:type="dxa"/></w:tcPr><w:p w:rsidR="00A1B2C3" w:rsidRDefault="00A1B2C3">`
    + `<w:r><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri"/><w:sz w:val="20"/></w:rPr><w:t>${text}</w:t></w:r></w:p></w:tc>`;
}

function documentXml(rowsPerTable) {
  const next = random(20261215);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const parts = [`<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="${W}"><w:body>`];
  for (const day of DAYS) {
    parts.push(`<w:p><w:r><w:t>${day}</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr>`);
    parts.push(`<w:tr>${cell(1700, 'Godziny')}${PLACES.map((p) => cell(3434, p)).join('')}</w:tr>`);
    for (let row = 0; row < rowsPerTable; row++) {
      const minute = 470 + row * 10;
      const time = (m) => `${String(Math.floor(m / 60) % 24).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
      const cells = PLACES.map(() => (next() < 0.1 ? '' : `${pick(FIRST)} ${pick(LAST)}`));
      parts.push(`<w:tr><w:trPr><w:trHeight w:val="400"/></w:trPr>${cell(1700, `${time(minute)}–${time(minute + 10)}`)}`
        + `${cells.map((t) => cell(3434, t)).join('')}</w:tr>`);
    }
    parts.push('</w:tbl><w:p/>');
  }
  parts.push('</w:body></w:document>');
  return Buffer.from(parts.join(''), 'utf8');
}

function buildDocx() {
  const xml = documentXml(2500);
  const parts = [
    ['[Content_Types].xml', Buffer.from('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'), true],
    ['word/document.xml', xml, true],
  ];
  const withoutPicture = zip([...parts, ['word/media/image1.png', Buffer.alloc(0), false]]).length;
  const next = random(7);
  const picture = Buffer.alloc(TARGET_SIZE - withoutPicture);
  for (let i = 0; i < picture.length; i++) picture[i] = Math.floor(next() * 256);
  return { xmlSize: xml.length, docx: zip([...parts, ['word/media/image1.png', picture, false]]) };
}

// ---- measuring ----------------------------------------------------------------------------------

function post(server, body) {
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const req = http.request(`${server.base}/api/docx`, { method: 'POST', headers: { Origin: server.base }, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ ms: performance.now() - started, status: res.statusCode, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

// Wall time of the pipeline, and the processor time of its two processes as bash counts it.
function pipeline(file) {
  const started = performance.now();
  const run = spawnSync('bash', ['-c', `TIMEFORMAT='%3U %3S'; time (unzip -p '${file}' word/document.xml | xmllint --stream --noout -)`]);
  const ms = performance.now() - started;
  if (run.status !== 0) throw new Error(`pipeline failed: ${run.stderr}`);
  const [user, system] = run.stderr.toString().trim().split(/\s+/).slice(-2).map(Number);
  return { ms, cpuMs: (user + system) * 1000 };
}

// Processor time the server process has used so far (user and system, in clock ticks of 10 ms).
function serverCpuMs(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const memory = (pid, key) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`${key}:\\s+(\\d+) kB`))[1]) * 1024;
const mib = (bytes) => (bytes / 1048576).toFixed(1);

const dir = mkdtempSync(path.join(os.tmpdir(), 'pelivo-docx-bench-'));
const { docx, xmlSize } = buildDocx();
const file = path.join(dir, 'grafik.docx');
writeFileSync(file, docx);

const server = await startServer();
try {
  const before = memory(server.child.pid, 'VmHWM');
  const first = await post(server, docx);
  if (first.status !== 200) throw new Error(`POST /api/docx answered ${first.status}: ${first.body}`);
  const tables = JSON.parse(first.body);
  pipeline(file);

  // The same number of bytes that is no archive at all: the upload and the answer alone.
  const next = random(99);
  const junk = Buffer.alloc(docx.length);
  for (let i = 0; i < junk.length; i++) junk[i] = Math.floor(next() * 256);

  const serverMs = [];
  const serverCpu = [];
  const floorMs = [];
  const floorCpu = [];
  const uploadMs = [];
  const uploadCpu = [];
  const pid = server.child.pid;
  for (let run = 0; run < RUNS; run++) {
    let cpu = serverCpuMs(pid);
    serverMs.push((await post(server, docx)).ms);
    serverCpu.push(serverCpuMs(pid) - cpu);
    const floor = pipeline(file);
    floorMs.push(floor.ms);
    floorCpu.push(floor.cpuMs);
    cpu = serverCpuMs(pid);
    uploadMs.push((await post(server, junk)).ms);
    uploadCpu.push(serverCpuMs(pid) - cpu);
  }
  const peak = memory(server.child.pid, 'VmHWM');

  // Other routes while three extractions run at once.
  const stateMs = [];
  const extractions = [post(server, docx), post(server, docx), post(server, docx)];
  let busy = true;
  Promise.all(extractions).then(() => { busy = false; });
  while (busy) {
    const started = performance.now();
    await (await fetch(`${server.base}/api/state`)).text();
    stateMs.push(performance.now() - started);
  }
  const concurrent = await Promise.all(extractions);

  console.log(`DOCX ${mib(docx.length)} MiB (${docx.length} B), main part ${(xmlSize / 1e6).toFixed(1)} MB of XML, `
    + `${tables.length} tables of ${tables.map((t) => t.length).join('/')} rows, answer ${mib(first.body.length)} MiB`);
  console.log(`POST /api/docx           median ${median(serverMs).toFixed(0)} ms  (runs: ${serverMs.map((x) => x.toFixed(0)).join(' ')})`);
  console.log(`unzip -p | xmllint       median ${median(floorMs).toFixed(0)} ms  (runs: ${floorMs.map((x) => x.toFixed(0)).join(' ')})`);
  console.log(`ratio server / pipeline  ${(median(serverMs) / median(floorMs)).toFixed(2)} (wall clock)`);
  console.log(`same-size non-ZIP POST   median ${median(uploadMs).toFixed(0)} ms  (upload and refusal only; runs: ${uploadMs.map((x) => x.toFixed(0)).join(' ')})`);
  console.log(`processor time, medians: server per POST ${median(serverCpu).toFixed(0)} ms (of which the upload ${median(uploadCpu).toFixed(0)} ms), `
    + `pipeline ${median(floorCpu).toFixed(0)} ms; ratio ${(median(serverCpu) / median(floorCpu)).toFixed(2)}`);
  console.log(`server peak RSS ${mib(peak)} MiB (${mib(before)} MiB before the first upload): `
    + `growth ${(((peak - before) / docx.length)).toFixed(2)}x the upload`);
  console.log(`GET /api/state during 3 concurrent extractions: median ${median(stateMs).toFixed(1)} ms over ${stateMs.length} requests; `
    + `extractions ${concurrent.map((r) => `${r.status}/${r.ms.toFixed(0)} ms`).join(', ')}`);
} finally {
  await server.stop();
  rmSync(dir, { recursive: true, force: true });
}
