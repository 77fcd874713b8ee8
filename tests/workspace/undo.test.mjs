// Undo in a real page against the real server: "Cofnij" after a step takes it back as a saved
// change of its own, says what it took back, then offers the step before; issued versions stay;
// twenty steps are kept.
import test from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';
import { A, B, C, X, MONDAY, P_LABEL, smallSchool, postDocument, boardRows } from './board-school.mjs';
import { storedDocument, untilSaved, openWorkspace, expectNotice } from '../support/workspace.mjs';

const undoOffered = (page) => page.isVisible('#undo');

// Marks the notice stale without emptying it (an empty notice hides the offer with it).
async function undo(page, server, revision, notice) {
  await page.$eval('#notice', (n) => { n.className = 'stale'; });
  await page.click('#undo');
  await expectNotice(page, notice, true);
  await untilSaved(page, server, revision);
}

test('undo of the last steps', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  await postDocument(server, smallSchool({ extra: { revision: 1 } }));
  const page = await openWorkspace(browser.context, server, MONDAY);
  assert.equal(await undoOffered(page), false, 'nothing to take back at start');

  await t.test('a hand choice and an absence withdrawn, taken back one after the other', async () => {
    await page.click('[data-pick="0"]');
    await page.click(`#teacherOptions [data-teacher="${C}"]`);
    await untilSaved(page, server, 2);
    assert.equal(await undoOffered(page), true);
    assert.equal(await page.getAttribute('#undo', 'title'), `Cofnij: wybór zastępcy: 09:40 ${P_LABEL}, 4.01.2027`);

    await page.click('nav [data-tab="absences"]');
    await page.click('#absenceRows [data-remove="1"]');
    await untilSaved(page, server, 3);
    assert.equal(storedDocument(server).absences.length, 2);

    await undo(page, server, 4, `Cofnięto: cofnięcie nieobecności: ${X}.`);
    const back = storedDocument(server);
    assert.deepEqual(back.absences, smallSchool().absences);
    assert.equal(back.drafts[MONDAY][0].teacher, C, 'the hand choice before the withdrawal is still there');
    assert.equal(await undoOffered(page), true, 'the step before is offered next');

    await page.click('nav [data-tab="plan"]');
    await undo(page, server, 5, `Cofnięto: wybór zastępcy: 09:40 ${P_LABEL}, 4.01.2027.`);
    assert.deepEqual((await boardRows(page)).map((r) => r.cells[3]), [`${B}▾`, `${C}▾`]);
    assert.equal(storedDocument(server).drafts[MONDAY][0].manual, false);
    assert.equal(await undoOffered(page), false, 'nothing older');
  });

  let revision = 5;
  const saved = () => untilSaved(page, server, ++revision);

  await t.test('issuing makes no offer: the version is kept for good', async () => {
    await page.click('[data-pick="0"]');
    await page.click(`#teacherOptions [data-teacher="${C}"]`);
    await saved();
    await page.click('#auto');
    await saved();
    assert.equal(await undoOffered(page), true);
    await page.click('#publish');
    await saved();
    await page.click('#closePrint');
    assert.equal(await undoOffered(page), false);
  });

  await t.test('issued versions stay when a step before them is taken back', async () => {
    await page.click('[data-pick="1"]');
    await page.click(`#teacherOptions [data-teacher="${B}"]`);
    await saved();
    await page.click('#publish');
    await saved();
    await page.click('#closePrint');
    assert.equal(storedDocument(server).publications[MONDAY].length, 2);
    await page.click('nav [data-tab="absences"]');
    await page.click('#absenceRows [data-remove="2"]');
    await saved();
    await undo(page, server, ++revision, `Cofnięto: cofnięcie nieobecności: ${X}.`);
    await undo(page, server, ++revision, 'Cofnięto: wybór zastępcy: 10:35 Q, 4.01.2027.');
    const stored = storedDocument(server);
    assert.equal(stored.publications[MONDAY].length, 2, 'both issued versions are kept');
    assert.equal(stored.drafts[MONDAY][1].teacher, C);
    assert.equal(await page.textContent('#planStatus'), 'Robocze zmiany — wydaj nową wersję, aby zastąpić poprzednią.');
  });

  await t.test('twenty steps back, not more', async () => {
    await page.click('nav [data-tab="history"]');
    for (let i = 1; i <= 21; i++) {
      await page.fill('#schoolName', `Szkoła ${i}`);
      await page.click('#schoolForm button');
      await saved();
    }
    for (let i = 20; i >= 1; i--) {
      assert.equal(await undoOffered(page), true, `step ${i}`);
      await undo(page, server, ++revision, 'Cofnięto: zmiana nazwy szkoły na wydrukach.');
    }
    assert.equal(storedDocument(server).schoolName, 'Szkoła 1');
    assert.equal(await undoOffered(page), false);
  });
  assert.deepEqual(page.errors, []);
});
