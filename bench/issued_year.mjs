// The large school year of bench/engine.bench.js with what a year of work leaves behind: every
// date issued once as first proposed, and every third date issued again as its stored draft stands
// (hand choices included), so the version in force differs from the first one.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const Engine = require('../ui/engine.js');
const { schoolYear } = require('./engine.bench.js');

const issue = (version, day, rows) => ({
  version,
  created: `${day}T06:${String(10 + version).padStart(2, '0')}:00.000Z`,
  fingerprint: Engine.fingerprint(rows),
  rows: structuredClone(rows),
  manualWarnings: [],
});

export function issuedSchoolYear() {
  const { doc, dates } = schoolYear();
  dates.forEach((day, i) => {
    const versions = [issue(1, day, Engine.build(doc, day))];
    if (i % 3 === 0) versions.push(issue(2, day, doc.drafts[day]));
    doc.publications[day] = versions;
  });
  return { doc, dates };
}
