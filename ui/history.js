// Issued plans and printouts.
export function setupHistory(shell) {}
export function renderHistory(shell) {}
