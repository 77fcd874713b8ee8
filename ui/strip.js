// The strip of the days ahead on the board: the next ten school days from the board's date, each
// with its absent teachers, the duties still without a substitute and the state of its plan. A
// click moves the board to that day. Drawing it changes nothing in the document.
import { byId, esc, fmt, plural, setMarkup } from './format.js';
import { daysAhead } from './days_ahead.js';

const SHORT_DAYS = ['Pn', 'Wt', 'Śr', 'Cz', 'Pt'];

const STATES = {
  issued: ['wydany', 'plan wydany'],
  changed: ['zmieniony', 'plan wydany, później zmieniony'],
  none: ['niewydany', 'plan jeszcze niewydany'],
};

export function renderStrip(shell) {
  const shown = shell.date();
  setMarkup(byId('daysAhead'), daysAhead(shell.doc, Engine, shown).map(({ day, absent, open, state }) => {
    const weekday = Engine.weekday(day);
    const [short, long] = STATES[state];
    const title = `${Engine.days[weekday]}, ${fmt(day)}: `
      + `${plural(absent, 'nieobecny nauczyciel', 'nieobecnych nauczycieli', 'nieobecnych nauczycieli')}, `
      + `${plural(open, 'dyżur bez zastępcy', 'dyżury bez zastępcy', 'dyżurów bez zastępcy')}, ${long}`;
    return `<button type="button" class="day-ahead ${state}" data-day="${esc(day)}"`
      + `${day === shown ? ' aria-current="date"' : ''} title="${esc(title)}">`
      + `<span class="when">${SHORT_DAYS[weekday]} ${esc(fmt(day).replace(/\.\d{4}$/, ''))}</span>`
      + `<span class="state">${short}</span>`
      + `<span class="counts">${plural(absent, 'nieobecny', 'nieobecnych', 'nieobecnych')}</span>`
      + `<span class="counts${open ? ' open' : ''}">${open} do obsadzenia</span>`
      + '</button>';
  }).join(''));
}

export function setupStrip(shell) {
  byId('daysAhead').addEventListener('click', (event) => {
    const button = event.target.closest('button[data-day]');
    if (!button) return;
    byId('date').value = button.dataset.day;
    shell.redraw();
  });
}
