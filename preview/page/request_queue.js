// The one order of the page's changes and the workers that answer them. Every change (an edit, an
// undo, a file or scenario opened, a save) is queued and runs after the one before it, so answers
// arrive in the order of the changes. A change that fails is said in the page's error box, which
// clears once a change succeeds. Owns the queue and the workers (engine_lanes.js); calls the page's
// error box (dom.js) and nothing else of the page.
import { workers } from "./engine_lanes.js";
import { showError } from "./dom.js";

export const SETTINGS = "nitro.ini";  // the settings file in each engine's folder

let ask = null;
export function startWorkers(modules, workerSource) {
  ask = workers(modules, workerSource);
}

let queue = Promise.resolve();
let pending = 0;
export function queued(work) {
  document.body.dataset.pending = pending += 1;
  queue = queue.then(work).then(() => showError("page-error", null),
                                 (error) => showError("page-error", `The page failed: ${error.message}`))
    .finally(() => { document.body.dataset.pending = pending -= 1; });
  return queue;
}

// Requests to the plug-in's code of a build in one trip, with `settings` (bytes) as the settings file
// in its folder: each answer, or the RequestFailed that ended it; and the files asked for after them.
export function requestAll(build, settings, asks, { write = [], read = [], long = false } = {}) {
  return ask(build, asks, { write: [[SETTINGS, settings], ...write], read, long });
}

export async function request(build, settings, asked, options) {
  const { answers: [answer], files } = await requestAll(build, settings, [asked], options);
  if (answer instanceof Error) throw answer;
  return { answer, files };
}
