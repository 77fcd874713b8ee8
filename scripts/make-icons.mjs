// Draws the program's icons from assets/pelivo-icon.svg: the PNGs served beside the page and the
// ten-image pelivo.ico (32-bit PNG entries). Rendered by Debian's chromium through playwright-core,
// the same pair the browser tests use, so nothing beyond the test set-up is needed.
// The generated files are committed; run `node scripts/make-icons.mjs` after changing the drawing.
import { chromium } from 'playwright-core';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const svg = readFileSync(path.join(root, 'assets/pelivo-icon.svg'), 'utf8');
const out = (name) => path.join(root, 'ui', name);

const PNGS = [[1024, 'pelivo-icon.png'], [192, 'icon-192.png'], [48, 'icon-48.png'], [32, 'icon-32.png']];
const ICO_SIZES = [16, 20, 24, 32, 40, 48, 64, 96, 128, 256];

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage();

async function render(size) {
  await page.setViewportSize({ width: size, height: size });
  const sized = svg.replace('width="1024" height="1024"', `width="${size}" height="${size}"`);
  await page.setContent(`<!doctype html><style>html,body{margin:0;background:transparent}svg{display:block}</style>${sized}`);
  return page.screenshot({ omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } });
}

// ICO directory: one 16-byte entry per image, the PNG bytes after it; 256 is written as 0.
function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(([size, png], i) => {
    const at = 6 + 16 * i;
    header.writeUInt8(size >= 256 ? 0 : size, at);
    header.writeUInt8(size >= 256 ? 0 : size, at + 1);
    header.writeUInt8(0, at + 2);
    header.writeUInt8(0, at + 3);
    header.writeUInt16LE(1, at + 4);
    header.writeUInt16LE(32, at + 6);
    header.writeUInt32LE(png.length, at + 8);
    header.writeUInt32LE(offset, at + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map(([, png]) => png)]);
}

try {
  for (const [size, name] of PNGS) writeFileSync(out(name), await render(size));
  const images = [];
  for (const size of ICO_SIZES) images.push([size, await render(size)]);
  writeFileSync(out('pelivo.ico'), ico(images));
} finally {
  await browser.close();
}
