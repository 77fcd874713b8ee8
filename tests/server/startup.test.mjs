// Start-up as a user meets it: the port, the data directory, one instance per port, blad.txt,
// and a server that keeps answering while one client dawdles.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { freePort, freshDirectory, root, spawnProgram, startServer, windows } from '../support/server.mjs';

// What differs on Windows: no file modes to check, and the system's own words for a held port.
const ownerOnly = (file, mode) => { if (!windows) assert.equal(statSync(file).mode & 0o777, mode, file); };
const portHeld = (port) => (windows ? new RegExp(`^listen tcp 127\\.0\\.0\\.1:${port}: bind: \\S.*$`)
  : new RegExp(`^listen tcp 127\\.0\\.0\\.1:${port}: bind: Address already in use$`));

// Runs the program to its end; resolves with its exit code and stderr.
function runToEnd(env, timeoutMs = 8000) {
  return new Promise((resolve, reject) => {
    const child = spawnProgram({ PATH: process.env.PATH, PELIVO_NO_BROWSER: '1', ...env }, { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (c) => { stderr += c; });
    const timer = setTimeout(() => { process.kill(child.pid, 'SIGKILL'); reject(new Error('did not end')); }, timeoutMs);
    child.on('exit', (code) => { clearTimeout(timer); resolve({ code, stderr }); });
  });
}

test('an invalid port text ends the program at once, writing nothing', async () => {
  for (const port of [' 8080', 'abc', '+80', '-1', '８０８０', '80 80', '0', '08080']) {
    const appData = freshDirectory();
    try {
      const { code, stderr } = await runToEnd({ LOCALAPPDATA: appData, PELIVO_PORT: port });
      assert.equal(code, 0, port);
      // The Windows program has no console and says nothing.
      if (windows) assert.equal(stderr, '', port); else assert.match(stderr, /PELIVO_PORT/);
      assert.deepEqual(readdirSync(path.join(appData, 'PelivoZastepstwa')), [], port);
    } finally {
      rmSync(appData, { recursive: true, force: true });
    }
  }
});

test('a port above 65535 fails to listen and says so in blad.txt', async () => {
  const appData = freshDirectory();
  try {
    const { code } = await runToEnd({ LOCALAPPDATA: appData, PELIVO_PORT: '99999' });
    assert.equal(code, 0);
    const blad = path.join(appData, 'PelivoZastepstwa', 'blad.txt');
    assert.equal(readFileSync(blad, 'utf8'), 'listen tcp 127.0.0.1:99999: address 99999: invalid port');
    ownerOnly(blad, 0o600);
  } finally {
    rmSync(appData, { recursive: true, force: true });
  }
});

test('a port held by another program: blad.txt holds the listen failure, for silent and for HTTP holders', async () => {
  const holders = {
    // accepts and never answers: the probe must give up on its own
    silent: () => net.createServer(() => {}),
    // answers the health path with another body
    other: () => net.createServer((s) => s.on('data', () => s.end('HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno'))),
    // the right text, but one byte more
    longer: () => net.createServer((s) => s.on('data', () => s.end('HTTP/1.1 200 OK\r\nContent-Length: 22\r\n\r\npelivo-zastepstwa-0.1x'))),
  };
  for (const [name, make] of Object.entries(holders)) {
    const port = await freePort();
    const holder = make();
    await new Promise((r) => holder.listen(port, '127.0.0.1', r));
    const appData = freshDirectory();
    try {
      const { code } = await runToEnd({ LOCALAPPDATA: appData, PELIVO_PORT: String(port) });
      assert.equal(code, 0, name);
      const blad = path.join(appData, 'PelivoZastepstwa', 'blad.txt');
      assert.match(readFileSync(blad, 'utf8'), portHeld(port), name);
      ownerOnly(blad, 0o600);
    } finally {
      holder.close();
      rmSync(appData, { recursive: true, force: true });
    }
  }
});

test('a second start on the same port hands over to the first and ends', async () => {
  const first = await startServer();
  try {
    const { code } = await runToEnd({ LOCALAPPDATA: first.appData, PELIVO_PORT: String(first.port) });
    assert.equal(code, 0);
    assert.equal(existsSync(path.join(first.dataDir, 'blad.txt')), false);
    const res = await fetch(`${first.base}/api/health`);
    assert.equal(await res.text(), 'pelivo-zastepstwa-0.1');
  } finally {
    await first.stop();
  }
});

test('the data directory: LOCALAPPDATA, else AppData (on Linux then XDG_DATA_HOME, else ~/.local/share); owner-only', async () => {
  const home = freshDirectory();
  try {
    const cases = [
      [{ LOCALAPPDATA: path.join(home, 'local'), AppData: path.join(home, 'roaming') }, path.join(home, 'local')],
      [{ LOCALAPPDATA: '', AppData: path.join(home, 'roaming') }, path.join(home, 'roaming')],
      // A user named Łukasz Żółć: read through a narrow code page, this would become another folder.
      [{ LOCALAPPDATA: path.join(home, 'Łukasz Żółć', 'AppData', 'Local') }, path.join(home, 'Łukasz Żółć', 'AppData', 'Local')],
      ...(windows ? [] : [
        [{ XDG_DATA_HOME: path.join(home, 'xdg'), HOME: home }, path.join(home, 'xdg')],
        [{ HOME: home }, path.join(home, '.local', 'share')],
      ]),
    ];
    for (const [env, parent] of cases) {
      const server = await startServer({ appData: '', env: { LOCALAPPDATA: '', ...env } });
      try {
        const dir = path.join(parent, 'PelivoZastepstwa');
        ownerOnly(dir, 0o700);
        const res = await fetch(`${server.base}/api/state`, {
          method: 'POST', headers: { Origin: server.base, 'Content-Type': 'application/json' }, body: '{"revision":1}',
        });
        assert.equal(res.status, 200);
        assert.equal(readFileSync(path.join(dir, 'dane.json'), 'utf8'), '{"revision":1}');
        assert.equal((await fetch(`${server.base}/api/state`).then((r) => r.text())), '{"revision":1}');
      } finally {
        await server.stop();
      }
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test('a client that never finishes its header is cut off, and others are served meanwhile', async () => {
  const server = await startServer();
  try {
    const slow = net.connect(server.port, '127.0.0.1');
    slow.write(`GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\n`);
    const closed = new Promise((resolve) => slow.on('close', resolve));
    slow.on('error', () => {});
    // A second client dawdles over its body.
    const dawdler = net.connect(server.port, '127.0.0.1');
    dawdler.on('error', () => {});
    dawdler.write(`POST /api/state HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\nOrigin: ${server.base}\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{`);
    for (let i = 0; i < 5; i++) {
      const res = await fetch(`${server.base}/api/state`);
      assert.equal(res.status, 200);
    }
    const started = Date.now();
    await closed;
    assert.ok(Date.now() - started < 7000);
    dawdler.destroy();
  } finally {
    await server.stop();
  }
});

// The browser, replaced by stand-ins that append each launch's arguments to `log`. On Linux they
// are scripts in a folder that becomes PATH; on Windows a msedge.exe where ProgramFiles(x86)
// points, which under Wine is the prefix's own folder (Wine sets that variable itself).
function browserStandIns() {
  if (windows) {
    const programs = path.join(process.env.WINEPREFIX ?? '', 'drive_c', 'Program Files (x86)', 'Microsoft');
    const dir = path.join(programs, 'Edge', 'Application');
    mkdirSync(dir, { recursive: true });
    return {
      log: path.join(dir, 'launched.txt'),
      env: {},
      appMode: () => {
        execFileSync('x86_64-w64-mingw32-gcc', ['-O1', '-o', path.join(dir, 'msedge.exe'), path.join(root, 'tests', 'windows', 'fake_edge.c')]);
        return '';
      },
      remove: () => rmSync(programs, { recursive: true, force: true }),
    };
  }
  const bin = freshDirectory('pelivo-bin-');
  const log = path.join(bin, 'launched.txt');
  const fake = (name) => {
    writeFileSync(path.join(bin, name), `#!/bin/sh\necho "${name} $*" >> "${log}"\n`);
    chmodSync(path.join(bin, name), 0o755);
    return `${name} `;
  };
  return { log, env: { PATH: bin }, fake, appMode: () => fake('google-chrome'), remove: () => rmSync(bin, { recursive: true, force: true }) };
}

test('the browser: Edge (on Linux a Chromium-family one) in app mode, else the URL handler; none when PELIVO_NO_BROWSER is "1"', async () => {
  const standIns = browserStandIns();
  const { log } = standIns;
  const launched = async (expectLines) => {
    for (let i = 0; i < 250 && (existsSync(log) ? readFileSync(log, 'utf8').split('\n').length - 1 : 0) < expectLines; i++) {
      await new Promise((r) => setTimeout(r, 20));
    }
    return existsSync(log) ? readFileSync(log, 'utf8') : '';
  };
  const env = (noBrowser) => ({ ...standIns.env, PELIVO_NO_BROWSER: noBrowser });
  // Every server is stopped, whatever assertion fails first: a server left running keeps the
  // test file from ending.
  const started = [];
  const start = async (options) => { const server = await startServer(options); started.push(server); return server; };
  try {
    let server;
    // Under Wine the URL handler is Wine's own browser bridge, which would reach the Linux desktop.
    if (!windows) {
      const handler = standIns.fake('xdg-open');
      server = await start({ env: env('0') });
      assert.equal(await launched(1), `${handler}${server.base}\n`);
      // Started detached: the server keeps no child behind, zombie or not.
      const tasks = readdirSync(`/proc/${server.child.pid}/task`);
      const children = tasks.map((t) => readFileSync(`/proc/${server.child.pid}/task/${t}/children`, 'utf8').trim()).join('');
      assert.equal(children, '');
      await server.stop();
      rmSync(log, { force: true });
    }

    const browser = standIns.appMode();
    server = await start({ env: env('true') });
    assert.equal(await launched(1), `${browser}--app=${server.base} --new-window\n`);
    // A second start on the same port opens one more window onto the first.
    const { code } = await runToEnd({ ...env(''), LOCALAPPDATA: server.appData, PELIVO_PORT: String(server.port) });
    assert.equal(code, 0);
    assert.equal(await launched(2), `${browser}--app=${server.base} --new-window\n`.repeat(2));
    await server.stop();
    rmSync(log, { force: true });

    server = await start({ env: env('1') });
    await runToEnd({ ...env('1'), LOCALAPPDATA: server.appData, PELIVO_PORT: String(server.port) });
    await new Promise((r) => setTimeout(r, 800));
    assert.equal(existsSync(log), false);
  } finally {
    for (const server of started) await server.stop();
    standIns.remove();
  }
});
