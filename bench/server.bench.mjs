// Server benchmark: start-up and idle memory against a minimal C server, and GET/POST /api/state
// with a ~5 MB document against the bare file work. Medians of several rounds, measured side by
// side in one run.   node bench/server.bench.mjs [rounds]
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { binary, freePort, root } from '../tests/support/server.mjs';
import { schoolDocument } from './school_document.mjs';

const rounds = Number(process.argv[2] ?? 7);
const tools = path.join(root, 'build', 'bench', 'server_tools');
mkdirSync(path.dirname(tools), { recursive: true });
execFileSync('cc', ['-O2', '-o', tools, path.join(root, 'bench', 'server_tools.c')]);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const numbers = (text) => text.trim().split('\n').map(Number);
const work = mkdtempSync(path.join(os.tmpdir(), 'pelivo-bench-'));
const env = { ...process.env, LOCALAPPDATA: work, PELIVO_NO_BROWSER: '1' };

async function startup(program) {
  const port = await freePort();
  const args = program === 'pelivo' ? ['startup', String(port), binary] : ['startup', String(port), tools, 'serve-once', String(port)];
  const out = execFileSync(tools, args, { env: { ...env, PELIVO_PORT: String(port) }, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8' });
  return Number(out.trim());
}


async function withServer(fn) {
  const port = await freePort();
  const child = spawn(binary, [], { env: { ...env, PELIVO_PORT: String(port) }, stdio: 'ignore' });
  for (let i = 0; i < 200; i++) {
    try { await fetch(`http://127.0.0.1:${port}/api/health`); break; } catch { await new Promise((r) => setTimeout(r, 10)); }
  }
  try { return await fn(port); } finally { child.kill('SIGKILL'); }
}

const run = (...args) => numbers(execFileSync(tools, args.map(String), { encoding: 'utf8', maxBuffer: 1 << 24 }));

// Start-up, alternating the two programs.
const startPelivo = [], startMinimal = [];
for (let i = 0; i < rounds * 3; i++) { startPelivo.push(await startup('pelivo')); startMinimal.push(await startup('minimal')); }
let rss = '';
{
  const port = await freePort();
  const child = spawn(binary, [], { env: { ...env, PELIVO_PORT: String(port) }, stdio: 'ignore' });
  await new Promise((r) => setTimeout(r, 300));
  await fetch(`http://127.0.0.1:${port}/api/health`);
  await fetch(`http://127.0.0.1:${port}/`);
  await new Promise((r) => setTimeout(r, 300));
  rss = execFileSync('sh', ['-c', `grep VmRSS /proc/${child.pid}/status`], { encoding: 'utf8' }).trim();
  child.kill('SIGKILL');
}

// The document, stored as the server's data file and as the baseline's file.
const doc = schoolDocument();
const docFile = path.join(work, 'document.json');
writeFileSync(docFile, doc);
const dataDir = path.join(work, 'PelivoZastepstwa');
mkdirSync(dataDir, { recursive: true });
writeFileSync(path.join(dataDir, 'dane.json'), doc);
const baselineDir = mkdtempSync(path.join(os.tmpdir(), 'pelivo-baseline-'));

const getPelivo = [], getFloor = [], postPelivo = [], postFloor = [];
const floorPort = await freePort();
const floor = spawn(tools, ['serve-file', String(floorPort), docFile], { stdio: 'ignore' });
await new Promise((r) => setTimeout(r, 200));
await withServer(async (port) => {
  let revision = 1;
  for (let i = 0; i < rounds; i++) {
    getPelivo.push(median(run('get', port, '/api/state', 5)));
    getFloor.push(median(run('get', floorPort, '/', 5)));
    postPelivo.push(median(run('post', port, docFile, 3, revision)));
    revision += 3;
    postFloor.push(median(run('filework', baselineDir, docFile, 3)));
  }
});
floor.kill('SIGKILL');

// Static files: answers per second on one kept-alive connection, against nginx serving the same
// tree from disk with its defaults (one worker, sendfile).
const staticRates = { pelivo: {}, nginx: {} };
const staticFiles = ['/app.js', '/vendor/pdf.worker.mjs'];
let nginx = null;
try { nginx = execFileSync('sh', ['-c', 'command -v nginx || ls /usr/sbin/nginx'], { encoding: 'utf8' }).trim().split('\n')[0]; } catch { /* absent */ }
if (nginx) {
  const nginxDir = mkdtempSync(path.join(os.tmpdir(), 'pelivo-nginx-'));
  const nginxPort = await freePort();
  writeFileSync(path.join(nginxDir, 'nginx.conf'), `daemon off; master_process off; worker_processes 1;
pid ${nginxDir}/nginx.pid; error_log ${nginxDir}/error.log;
events {}
http {
  access_log off; sendfile on; tcp_nopush on; tcp_nodelay on; keepalive_requests 1000000;
  client_body_temp_path ${nginxDir}/body; proxy_temp_path ${nginxDir}/proxy; fastcgi_temp_path ${nginxDir}/fcgi;
  uwsgi_temp_path ${nginxDir}/uwsgi; scgi_temp_path ${nginxDir}/scgi;
  types { text/javascript js mjs; }
  server { listen 127.0.0.1:${nginxPort}; root ${path.join(root, 'ui')}; }
}
`);
  const server = spawn(nginx, ['-p', nginxDir, '-c', path.join(nginxDir, 'nginx.conf'), '-e', path.join(nginxDir, 'error.log')], { stdio: 'ignore' });
  await new Promise((r) => setTimeout(r, 300));
  await withServer(async (port) => {
    for (const file of staticFiles) {
      staticRates.pelivo[file] = [];
      staticRates.nginx[file] = [];
      for (let i = 0; i < rounds; i++) {
        staticRates.pelivo[file].push(run('rate', port, file, 500)[0]);
        staticRates.nginx[file].push(run('rate', nginxPort, file, 500)[0]);
      }
    }
  });
  server.kill('SIGKILL');
  rmSync(nginxDir, { recursive: true, force: true });
}
rmSync(work, { recursive: true, force: true });
rmSync(baselineDir, { recursive: true, force: true });

const f = (x) => x.toFixed(2);
console.log(`document: ${(doc.length / 1e6).toFixed(2)} MB, ${rounds} rounds, medians`);
console.log(`start-up to first answer: pelivo ${f(median(startPelivo))} ms, minimal C server ${f(median(startMinimal))} ms, ratio ${f(median(startPelivo) / median(startMinimal))}`);
console.log(`idle memory: ${rss}`);
console.log(`GET /api/state: pelivo ${f(median(getPelivo))} ms, read file + write to socket ${f(median(getFloor))} ms, ratio ${f(median(getPelivo) / median(getFloor))}`);
for (const file of staticFiles) {
  if (!nginx) { console.log(`static ${file}: nginx not installed (make bench installs it)`); break; }
  const ours = median(staticRates.pelivo[file]), theirs = median(staticRates.nginx[file]);
  console.log(`static ${file}: pelivo ${ours.toFixed(0)} answers/s, nginx ${theirs.toFixed(0)} answers/s, ratio ${f(ours / theirs)}`);
}
console.log(`POST /api/state: pelivo ${f(median(postPelivo))} ms, write + fsync + rename ${f(median(postFloor))} ms, ratio ${f(median(postPelivo) / median(postFloor))}`);
