// Headless Chromium for the browser tests: Debian's chromium driven by playwright-core, a fresh
// profile each time, no network beyond loopback.
import { chromium } from 'playwright-core';
import { rmSync } from 'node:fs';
import { freshDirectory } from './server.mjs';

const FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// The day the pages live on: the fixtures' school days (January 2027) stay days to come, so what
// the workspace shows as current or past does not change with the day the tests run. Only the
// date moves: the clock runs on from 09:00 of that day, and timers and performance.now stay real,
// so that benchmarks measure as before.
export const TEST_TODAY = '2026-12-15';

function shiftDate(offset) {
  const RealDate = Date;
  const now = () => RealDate.now() + offset;
  globalThis.Date = class extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(now());
      else super(...args);
    }

    static now() { return now(); }
  };
}

export async function launchBrowser() {
  const profile = freshDirectory('pelivo-profile-');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: FLAGS,
    viewport: { width: 1400, height: 900 },
    acceptDownloads: true,
  });
  await context.addInitScript(shiftDate, new Date(`${TEST_TODAY}T09:00:00`).getTime() - Date.now());
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
