// Starts build/pelivo for a test: 127.0.0.1 only, a free port, a fresh data directory, no
// browser. Stopped by its own process id.
//
// With PELIVO_TARGET=windows (make test-windows) the same tests run build-windows/pelivo.exe
// under Wine instead, in the prefix tests/windows/run.sh prepares; Unix paths reach the
// program as drive Z:.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const windows = process.env.PELIVO_TARGET === 'windows';
export const binary = windows ? path.join(root, 'build-windows', 'pelivo.exe') : path.join(root, 'build', 'pelivo');

// Wine's own settings, whatever environment a test gives the program: no display, no messages,
// no menu entries written into the Linux home directory.
const wineEnvironment = () => ({
  WINEPREFIX: process.env.WINEPREFIX, WINEDEBUG: '-all', WINEDLLOVERRIDES: 'winemenubuilder.exe=d', HOME: process.env.HOME,
});

// Runs the program with exactly the given environment. Under Wine the process started is the
// Windows process itself, so its id stops it as on Linux.
export function spawnProgram(env, options = {}) {
  if (!windows) return spawn(binary, [], { env, ...options });
  const { DISPLAY, WAYLAND_DISPLAY, ...rest } = env;
  return spawn('/usr/lib/wine/wine64', [binary], { env: { ...rest, ...wineEnvironment() }, ...options });
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

export function freshDirectory(prefix = 'pelivo-test-') {
  return mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Runs the program with the given environment; resolves with the child once /api/health answers.
// `env` replaces nothing of the test's own environment but adds to it.
export async function startServer({ port, appData, env = {} } = {}) {
  port ??= await freePort();
  const ownsAppData = appData === undefined;
  appData ??= freshDirectory();
  const child = spawnProgram(
    { ...process.env, LOCALAPPDATA: appData, PELIVO_PORT: String(port), PELIVO_NO_BROWSER: '1', ...env },
    { stdio: ['ignore', 'ignore', 'pipe'] },
  );
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const base = `http://127.0.0.1:${port}`;
  const dataDir = path.join(appData, 'PelivoZastepstwa');
  const server = {
    child, port, base, appData, dataDir,
    get stderr() { return stderr; },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        process.kill(child.pid, 'SIGKILL');
        await exited;
      }
      if (ownsAppData) rmSync(appData, { recursive: true, force: true });
    },
  };
  const deadline = Date.now() + 10000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`pelivo ended at start: ${stderr}`);
    try {
      const res = await fetch(`${base}/api/health`);
      if ((await res.text()) === 'pelivo-zastepstwa-0.1') {
        // Wine puts its own LOCALAPPDATA back when its server restarts; say so rather than let
        // the tests share one data directory.
        if (windows && appData && !existsSync(dataDir)) { await server.stop(); throw new Error(`Wine did not pass LOCALAPPDATA=${appData} on`); }
        return server;
      }
    } catch { /* not listening yet */ }
    if (Date.now() > deadline) { await server.stop(); throw new Error('pelivo did not answer in 10 s'); }
    await new Promise((r) => setTimeout(r, 20));
  }
}
