// Substitution board.
export function setupBoard(shell) {}
export function renderBoard(shell) {}
