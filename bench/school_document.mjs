// A realistic stored document for the server benchmarks: 120 teachers, a full weekly plan, and a
// school year of drafts and issued versions. Deterministic, about 5 MB. The revision is written
// in a field of twelve characters so that the benchmark can patch it in place.
const DAYS = 5;
const names = ['Nowak', 'Kowalska', 'Wiśniewski', 'Wójcik', 'Kowalczyk', 'Kamińska', 'Lewandowski', 'Zielińska',
  'Szymański', 'Woźniak', 'Dąbrowska', 'Kozłowski'];
const firsts = ['Anna', 'Piotr', 'Katarzyna', 'Tomasz', 'Małgorzata', 'Paweł', 'Agnieszka', 'Michał', 'Ewa', 'Łukasz'];

function seeded(seed) {
  return () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
}

export function schoolDocument() {
  const random = seeded(42);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const clock = (m) => `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
  const teachers = Array.from({ length: 120 }, (_, i) => `${firsts[i % 10]} ${names[Math.floor(i / 10)]}`).sort();
  const lessons = [];
  for (const teacher of teachers) {
    for (let day = 0; day < DAYS; day++) {
      for (let lesson = 0; lesson < 9; lesson++) {
        const start = 8 * 60 + lesson * 55;
        lessons.push({ teacher, day, lesson, start: clock(start), end: clock(start + 45), room: String(100 + Math.floor(random() * 40)), classes: [`${1 + Math.floor(random() * 8)}${pick(['a', 'b', 'c'])}`] });
      }
    }
  }
  const zones = {};
  const duties = [];
  for (let z = 0; z < 15; z++) zones[`Strefa ${z + 1}`] = [String(100 + z), String(120 + z)];
  for (let day = 0; day < DAYS; day++) {
    for (let i = 0; i < 60; i++) {
      const start = 8 * 60 + 45 + (i % 8) * 55;
      duties.push({ id: `d${day}-${i}`, day, start: clock(start), end: clock(start + 10), zone: `Strefa ${(i % 15) + 1}`, zoneLabel: `Korytarz, sale ${100 + (i % 15)}`, teacher: pick(teachers) });
    }
  }
  const drafts = {};
  const publications = {};
  const absences = [];
  const date = new Date(Date.UTC(2026, 8, 1));
  for (let n = 0; n < 190; date.setUTCDate(date.getUTCDate() + 1)) {
    if (date.getUTCDay() === 0 || date.getUTCDay() === 6) continue;
    n++;
    const iso = date.toISOString().slice(0, 10);
    absences.push({ id: `a${n}`, teacher: pick(teachers), from: iso, to: iso, start: '', end: '', note: 'L4' });
    const rows = Array.from({ length: 24 }, (_, i) => ({
      key: `${iso}|d${n % 5}-${i}`, date: iso, dutyId: `d${n % 5}-${i}`, zone: `Strefa ${(i % 15) + 1}`, start: '09:35', end: '09:45',
      absent: pick(teachers), substitute: pick(teachers), manualSelection: random() < 0.2, reasons: ['wolne okienko', 'obok sali'],
    }));
    drafts[iso] = rows;
    publications[iso] = [1, 2, 3].map((version) => ({ version, issuedAt: `${iso}T07:${10 + version}:00`, fingerprint: `${iso}-${version}`, rows }));
  }
  const doc = {
    schema: 1, revision: 0, assignmentRules: 3, teachers, lessons, duties, zones, roomPlan: { records: [] }, absences,
    drafts, publications, sources: { lessons: 'plan.pdf', rooms: 'sale.csv', duties: 'dyzury.docx' },
  };
  return JSON.stringify(doc).replace('"revision":0', '"revision":           0');
}
