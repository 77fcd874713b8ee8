// A browser that is still uploading when its too-large body is refused must get the answer, not
// a broken connection.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';

test('Chromium reads the refusal of an upload over the limit', async () => {
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    await page.goto(`${server.base}/`);
    const answers = await page.evaluate(async () => {
      const send = async (path, size, type) => {
        const res = await fetch(path, { method: 'POST', headers: type ? { 'Content-Type': type } : {}, body: new Uint8Array(size).fill(32) });
        return [res.status, await res.text()];
      };
      return [
        await send('/api/state', 30 * 1024 * 1024, 'application/json'),
        await send('/api/docx', 20 * 1024 * 1024),
      ];
    });
    assert.deepEqual(answers, [[400, 'Nieprawidłowe dane\n'], [400, 'Za duży plik\n']]);
  } finally {
    await browser.close();
    await server.stop();
  }
});
