// The installer under Wine, as a school user would meet it: a silent per-user install, the
// Start-menu shortcut starting the program, an update while it runs, and an uninstall that
// leaves the data alone. Run by tests/windows/run.sh, in its prefix, after the other tests.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { freePort, freshDirectory, root } from '../support/server.mjs';

const run = promisify(execFile);
const wine = '/usr/lib/wine/wine64';
const version = /pelivo VERSION ([0-9.]+)/.exec(readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8'))[1];
const installer = path.join(root, 'dist', `PelivoZastepstwa-${version}-instalator.exe`);
const uninstallKey = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PelivoZastepstwa';

const users = path.join(process.env.WINEPREFIX, 'drive_c', 'users');
const user = path.join(users, readdirSync(users).find((name) => name !== 'Public'));
const installDir = path.join(user, 'AppData', 'Local', 'Programs', 'PelivoZastepstwa');
const startMenu = path.join(user, 'AppData', 'Roaming', 'Microsoft', 'Windows', 'Start Menu', 'Programs', 'Pelivo Zastępstwa.lnk');
const desktop = path.join(user, 'Desktop', 'Pelivo Zastępstwa.lnk');

const wineRun = (args, env = {}) => run(wine, args, { env: { ...process.env, ...env }, timeout: 120000 });

// The string values of the uninstall entry, or null without one. Exported to a file, which reg
// writes in UTF-16: its console output would pass through a narrow code page.
async function registryValues() {
  const file = path.join(process.env.HOME, 'uninstall.reg');
  try {
    await wineRun(['reg', 'export', uninstallKey, file, '/y']);
  } catch {
    return null;  // no such key
  }
  const text = readFileSync(file).toString('utf16le');
  rmSync(file);
  return Object.fromEntries([...text.matchAll(/^"([^"]+)"="((?:[^"\\]|\\.)*)"\r?$/gm)]
    .map(([, name, value]) => [name, value.replace(/\\(.)/g, '$1')]));
}

async function waitFor(check, what, ms = 30000) {
  for (const deadline = Date.now() + ms; Date.now() < deadline;) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 200));
  }
  assert.fail(`${what} not within ${ms} ms`);
}

async function health(port) {
  try {
    return await (await fetch(`http://127.0.0.1:${port}/api/health`)).text();
  } catch {
    return '';
  }
}

// Starts the program as the user does, from its Start-menu shortcut, through the shell. The
// program inherits start's output handles, so only start's own exit is waited for.
async function startFromShortcut(env) {
  const starter = spawn(wine, ['start', '/unix', startMenu], { env: { ...process.env, ...env }, stdio: 'ignore' });
  const [code] = await once(starter, 'exit');
  assert.equal(code, 0);
  await waitFor(async () => (await health(env.PELIVO_PORT)) === 'pelivo-zastepstwa-0.1', 'the program answering');
}

test('silent install, start from the Start menu, update while running, silent uninstall', async () => {
  const appData = freshDirectory();
  const port = String(await freePort());
  const env = { LOCALAPPDATA: appData, PELIVO_PORT: port, PELIVO_NO_BROWSER: '1' };
  const base = `http://127.0.0.1:${port}`;
  const dataDir = path.join(appData, 'PelivoZastepstwa');
  try {
    await wineRun([installer, '/S']);
    assert.deepEqual(readdirSync(installDir).sort(), ['CZYTAJ-MNIE.txt', 'odinstaluj.exe', 'pelivo.exe']);
    assert.ok(readFileSync(path.join(installDir, 'pelivo.exe')).equals(readFileSync(path.join(root, 'build-windows', 'pelivo.exe'))));
    assert.ok(existsSync(startMenu), 'Start-menu shortcut');
    assert.ok(existsSync(desktop), 'desktop shortcut');
    const values = await registryValues();
    assert.equal(values.DisplayName, 'Pelivo Zastępstwa');
    assert.equal(values.DisplayVersion, version);
    assert.match(values.UninstallString, /PelivoZastepstwa\\odinstaluj\.exe"$/);
    assert.match(values.DisplayIcon, /PelivoZastepstwa\\pelivo\.exe$/);

    // The shortcut starts the program, which serves the workspace and keeps a save.
    await startFromShortcut(env);
    const page = await (await fetch(`${base}/`)).text();
    assert.match(page, /<title>Pelivo • Zastępstwa<\/title>/);
    const saved = JSON.stringify({ revision: 1, note: 'przed aktualizacją' });
    const res = await fetch(`${base}/api/state`, { method: 'POST', headers: { Origin: base, 'Content-Type': 'application/json' }, body: saved });
    assert.equal(res.status, 200);

    // Installing again while it runs stops it first; nothing saved is lost or damaged.
    await wineRun([installer, '/S']);
    assert.equal(await health(port), '');
    assert.equal(readFileSync(path.join(dataDir, 'dane.json'), 'utf8'), saved);
    await startFromShortcut(env);
    assert.equal(await (await fetch(`${base}/api/state`)).text(), saved);

    // The uninstaller (running from a copy of itself) stops the program, removes the files, the
    // shortcuts and the registry entry, and never touches the data directory.
    await wineRun([path.join(installDir, 'odinstaluj.exe'), '/S']);
    await waitFor(async () => !existsSync(installDir) && (await registryValues()) === null, 'the uninstall');
    assert.equal(await health(port), '');
    assert.equal(existsSync(startMenu), false);
    assert.equal(existsSync(desktop), false);
    assert.deepEqual(readdirSync(dataDir).sort(), ['dane.json']);
    assert.equal(readFileSync(path.join(dataDir, 'dane.json'), 'utf8'), saved);
  } finally {
    rmSync(appData, { recursive: true, force: true });
  }
});
