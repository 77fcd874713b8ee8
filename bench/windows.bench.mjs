// Windows benchmark: start-up of pelivo.exe under Wine to its first health answer, against a
// minimal MinGW C program that binds, accepts and answers once, also under Wine, alternating in
// one run; and the sizes of what a user downloads. Needs `make windows` first.
//   node bench/windows.bench.mjs [rounds]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { freePort, root } from '../tests/support/server.mjs';

const exe = path.join(root, 'build-windows', 'pelivo.exe');
if (!existsSync(exe)) {
  console.log('pominięto: brak build-windows/pelivo.exe (najpierw make windows)');
  process.exit(0);
}
const rounds = Number(process.argv[2] ?? 9);
const wine = '/usr/lib/wine/wine64';
const wineserver = '/usr/lib/wine/wineserver64';
const out = path.join(root, 'build', 'bench');
mkdirSync(out, { recursive: true });
const tools = path.join(out, 'server_tools');
execFileSync('cc', ['-O2', '-o', tools, path.join(root, 'bench', 'server_tools.c')]);
const minimal = path.join(out, 'serve_once_windows.exe');
execFileSync('x86_64-w64-mingw32-gcc', ['-O2', '-mwindows', '-o', minimal, path.join(root, 'bench', 'serve_once_windows.c'), '-lws2_32']);

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const scratch = mkdtempSync(path.join(os.tmpdir(), 'pelivo-bench-wine-'));
const prefix = path.join(scratch, 'prefix');
mkdirSync(prefix);
mkdirSync(path.join(scratch, 'home'));
const { DISPLAY, WAYLAND_DISPLAY, ...base } = process.env;
const env = {
  ...base, HOME: path.join(scratch, 'home'), WINEPREFIX: prefix, WINEDEBUG: '-all', WINEDLLOVERRIDES: 'winemenubuilder.exe=d',
  LOCALAPPDATA: scratch, PELIVO_NO_BROWSER: '1',
};

try {
  // A persistent wineserver and a prepared prefix, as in the tests: what is timed is the program.
  execFileSync(wineserver, ['-p'], { env, stdio: 'ignore' });  // it stays, so it must not hold our pipes
  execFileSync(wine, ['wineboot', '--init'], { env, stdio: 'ignore' });
  const startup = async (program) => {
    const port = await freePort();
    const command = program === 'pelivo' ? [wine, exe] : [wine, minimal, String(port)];
    const text = execFileSync(tools, ['startup', String(port), ...command], {
      env: { ...env, PELIVO_PORT: String(port) }, stdio: ['ignore', 'pipe', 'ignore'], encoding: 'utf8',
    });
    return Number(text.trim());
  };
  const pelivo = [], floor = [];
  for (let i = 0; i < rounds; i++) { pelivo.push(await startup('pelivo')); floor.push(await startup('minimal')); }

  const version = /pelivo VERSION ([0-9.]+)/.exec(readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8'))[1];
  const size = (file) => (existsSync(file) ? `${(statSync(file).size / 1048576).toFixed(2)} MiB` : 'brak');
  const mp = median(pelivo), mf = median(floor);
  console.log(`start-up under Wine to the first health answer, median of ${rounds}:`);
  console.log(`  pelivo.exe            ${mp.toFixed(1)} ms`);
  console.log(`  minimal MinGW server  ${mf.toFixed(1)} ms`);
  console.log(`  ratio                 ${(mp / mf).toFixed(2)}×`);
  console.log('sizes:');
  console.log(`  pelivo.exe            ${size(exe)}`);
  console.log(`  installer             ${size(path.join(root, 'dist', `PelivoZastepstwa-${version}-instalator.exe`))}`);
  console.log(`  portable zip          ${size(path.join(root, 'dist', `PelivoZastepstwa-${version}-windows.zip`))}`);
} finally {
  try { execFileSync(wineserver, ['-k'], { env }); } catch { /* already gone */ }
  rmSync(scratch, { recursive: true, force: true });
}
