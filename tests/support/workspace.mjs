// Helpers for driving the workspace in the browser tests: waiting, the notice line, the stored
// document, and the two absence forms.
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';

export function storedDocument(server) {
  const file = path.join(server.dataDir, 'dane.json');
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null;
}

export async function until(check, what, ms = 15000) {
  const deadline = Date.now() + ms;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) assert.fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

// The server holds revision n and the page has its answer (and so has redrawn).
export async function untilSaved(page, server, revision) {
  await until(() => storedDocument(server)?.revision === revision, `revision ${revision} on disk`);
  await until(async () => (await page.textContent('#saveState')) === 'Zapisano na komputerze', 'the answer in the page');
}

// Opens the workspace and waits until its start has finished (or failed).
export async function openWorkspace(context, server, date) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(`${server.base}/`);
  await until(async () => (await page.textContent('#saveState')) !== 'Wczytywanie…'
    || (await page.textContent('#notice')) !== '', 'the start of the workspace');
  if (date) await showDate(page, date);
  return page;
}

export async function showDate(page, date) {
  await page.fill('#date', date);
  await page.dispatchEvent('#date', 'change');
}

// The notice keeps its last text, so a repeated message would not show that anything happened.
export const clearNotice = (page) => page.$eval('#notice', (n) => { n.textContent = ''; n.className = 'stale'; });

// A change step may show its own notice before its save is refused, so wait for the expected one.
export async function expectNotice(page, text, good) {
  await until(async () => (await page.getAttribute('#notice', 'class')) !== 'stale', 'a notice');
  try {
    await until(async () => (await page.textContent('#notice')) === text, `the notice "${text}"`, 5000);
  } catch {
    assert.equal(await page.textContent('#notice'), text);
  }
  assert.equal(await page.getAttribute('#notice', 'class'), good ? 'success' : '', `style of "${text}"`);
}

// Whole days, through the form as a user fills it.
export async function submitWholeDays(page, { teacher, from, to }) {
  await page.selectOption('#teacher', teacher);
  await page.fill('#from', from);
  await page.fill('#to', to);
  await page.click('#absenceForm button');
}

// Hours of one day. Sent past the browser's own required-field checks, so the form's own checks
// are what answers; a name the lesson plan no longer holds can still sit in a select filled earlier.
export async function submitHours(page, { teacher, day, start, end }) {
  await page.$eval('#hoursTeacher', (select, name) => {
    if (![...select.options].some((o) => o.value === name)) select.add(new Option(name, name));
    select.value = name;
  }, teacher);
  await page.fill('#hoursDate', day);
  await page.fill('#hoursStart', start);
  await page.fill('#hoursEnd', end);
  await page.$eval('#hoursForm', (form) => form.dispatchEvent(new Event('submit', { cancelable: true })));
}
