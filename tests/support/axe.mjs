// The accessibility check of the browser tests: axe-core (pinned in package.json) with the WCAG 2.1
// A and AA rules, run in a page as it stands. The print frame is checked on its own, opened as a
// page (printedPage in printing.mjs).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { root } from './server.mjs';

const AXE_SOURCE = readFileSync(path.join(root, 'node_modules/axe-core/axe.min.js'), 'utf8');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

// The violations in the page, as short lines that say what and where (empty when there are none).
export async function accessibilityProblems(page) {
  if (!(await page.evaluate(() => Boolean(window.axe)))) await page.addScriptTag({ content: AXE_SOURCE });
  const violations = await page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags }, iframes: false });
    return result.violations.map((v) => ({
      id: v.id,
      nodes: v.nodes.map((n) => `${n.target.join(' ')}: ${n.failureSummary.replace(/\s+/g, ' ')}`),
    }));
  }, TAGS);
  return violations.flatMap((v) => v.nodes.map((where) => `${v.id} — ${where}`));
}
