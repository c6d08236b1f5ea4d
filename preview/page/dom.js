// The page's elements by id, and the two ways a panel says something is wrong: an error box, and a
// view dimmed under a note that it is out of date. Owns no state; calls nothing of the page.
export const $ = (id) => document.getElementById(id);

export function showError(id, message) {
  $(id).hidden = message === null;
  $(id).textContent = message ?? "";
}

// A view that shows an earlier answer than the page's settings and car says so.
export function markStale(id, reason) {
  $(id).classList.toggle("stale", reason !== null);
  $(`${id}-stale`).hidden = reason === null;
  $(`${id}-stale`).textContent = reason ?? "";
}
