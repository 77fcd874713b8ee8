// What the browser benchmarks share: the median, and a server holding a given document with a
// Chromium beside it, stopped together.
import { startServer } from '../tests/support/server.mjs';
import { launchBrowser } from '../tests/support/browser.mjs';

export const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// Stores the document (its revision must be 1) through the server's own save.
export async function serveDocument(doc) {
  const server = await startServer();
  const browser = await launchBrowser();
  const stop = async () => { await browser.close(); await server.stop(); };
  try {
    const posted = await fetch(`${server.base}/api/state`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Origin: server.base },
      body: JSON.stringify(doc),
    });
    if (!posted.ok) throw new Error(`the server refused the school year: ${await posted.text()}`);
  } catch (failure) {
    await stop();
    throw failure;
  }
  return { server, browser, stop };
}

// A page of the workspace at the given size, once its start has finished (every area drawn).
export async function openReady(browser, server, viewport) {
  const page = await browser.context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  await page.goto(`${server.base}/`);
  await page.waitForFunction(() => document.getElementById('saveState').textContent === 'Dane zapisane na komputerze',
    null, { timeout: 60000 });
  return page;
}
