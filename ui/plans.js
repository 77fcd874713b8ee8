// School plans tab: import cards and preview, templates, inspection table, data copies.

export function setupPlans(shell) {}

export function renderPlans(shell) {}
