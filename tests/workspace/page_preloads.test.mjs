// The page asks for every module of the workspace and for the document at once, beside the
// scripts: its list of module preloads must be exactly the modules the application module imports,
// directly or through others, or a new module would load one round late and a stale entry would
// load for nothing.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { root } from '../support/server.mjs';

const ui = path.join(root, 'ui');
const read = (file) => readFileSync(path.join(ui, file), 'utf8');

function importedModules(file, found = new Set()) {
  for (const [, target] of read(file).matchAll(/^import [^;]*? from '\.\/([\w.-]+\.js)';$/gm)) {
    if (found.has(target)) continue;
    found.add(target);
    importedModules(target, found);
  }
  return found;
}

test('the page preloads the document and exactly the module graph of app.js', () => {
  const page = read('index.html');
  const preloads = [...page.matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((m) => m[1]);
  assert.equal(preloads[0], 'app.js?v=0.3.1');
  assert.deepEqual(new Set(preloads.slice(1)), importedModules('app.js'));
  assert.equal(preloads.length, new Set(preloads).size, 'no module twice');
  assert.match(page, /<script src="engine.js\?v=0.3.1"><\/script>\n(<!--[^]*?-->\n)?<link rel="preload" href="\/api\/state" as="fetch" crossorigin="anonymous">/);
});
