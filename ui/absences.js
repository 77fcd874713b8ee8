// Absences tab: whole-day and hourly absences and their list. Drawn from the shell's document.

export function setupAbsences(shell) {}

export function renderAbsences(shell) {}
