// The views that follow the settings and the car: the exhaust views (exhaust_view.js), where a
// custom slot's points can be dragged, and the drive (drive_view.js), run a moment after the last
// change. Owns the answers they draw and the drive's timer; calls the car (car.js) for the car it
// runs, and the engine through the request queue (request_queue.js).
import { RequestFailed } from "./engine.js";
import { drawExhaust } from "./exhaust_view.js";
import { drawDrive, showFrame } from "./drive_view.js";
import { $, markStale } from "./dom.js";
import { build, carScenario, openedScenario } from "./car.js";
import { queued, request, SETTINGS } from "./request_queue.js";

const DRIVE_DELAY_MS = 150;  // edits this close together share one drive
const BUSY_NOTE_MS = 200;     // an answer quicker than this is drawn before a note could be read
const BUSY_NOTE = "Out of date: the plug-in is still working on the latest change.";

let exhaust = null;   // the engine's answer the exhaust views draw
let topView = null;   // the view from above as drawn (exhaust_view.js)
let dragFrame = null; // what the views keep while a point is dragged
let drive = null;     // the drive drawn
let driveTimer = null;
let driveGeneration = 0;

// The exhaust views' request: the car as the page has it, with the settings in the engine's folder.
export function exhaustAsk() {
  return { request: "exhaust", scenario: carScenario(), file: "car.toml" };
}

// While the latest change is worked on, the exhaust views say they are out of date once that
// takes long enough to notice (a big file). The returned call ends the wait: a note nobody
// replaced (the change brought nothing new to draw) gives way to what the views said before.
export function exhaustPending() {
  const before = $("exhaust-views-stale").hidden ? null : $("exhaust-views-stale").textContent;
  const timer = setTimeout(() => markStale("exhaust-views", BUSY_NOTE), BUSY_NOTE_MS);
  return () => {
    clearTimeout(timer);
    if ($("exhaust-views-stale").textContent === BUSY_NOTE) markStale("exhaust-views", before);
  };
}

function drawExhaustAnswer() {
  topView = drawExhaust(exhaust, $("view-above"), $("view-right"), $("effect-list"), dragFrame);
}

export function showExhaust(answer) {
  if (answer instanceof RequestFailed) {
    markStale("exhaust-views", `Out of date: the plug-in could not run this car (${answer.message}). ` +
              "The views show the last car it could run.");
    return;
  }
  if (answer instanceof Error) throw answer;
  exhaust = answer;
  drawExhaustAnswer();
  markStale("exhaust-views", null);
}

// The drive runs in its own worker a moment after the last change, with `settings` (bytes); only
// the answer to the latest change is drawn.
export function scheduleDrive(settings) {
  clearTimeout(driveTimer);
  driveGeneration += 1;  // a drive already running answers a change older than this one
  document.body.dataset.drive = "waiting";
  if (drive !== null) markStale("drive-views", "Out of date: the drive is running again with the latest change.");
  driveTimer = setTimeout(() => runDrive(settings), DRIVE_DELAY_MS);
}

async function runDrive(settings) {
  const asked = { request: "drive", car: carScenario() };
  const write = [];
  const scenario = openedScenario();
  if (scenario !== null) {
    // The settings the drive reads are the editor's, even when the scenario came with its own.
    write.push(...scenario.files.filter(([name]) => name !== SETTINGS));
    Object.assign(asked, { scenario: scenario.text, file: scenario.file });
  }
  const generation = driveGeneration;
  let answer = null;
  let failure = null;
  try {
    answer = (await request(build(), settings, asked, { write, long: true })).answer;
  } catch (error) {
    failure = error.message;  // the plug-in stopped, or its worker failed and a new one is started
  }
  if (generation !== driveGeneration) return;
  if (answer !== null) {
    drive = answer;
    $("timeline").textContent = answer.text;
    $("drive-refusal").textContent = answer.refusals.map((warning) => `nitro-sim refuses to drive with ${warning.text}; the page drives as the plug-in reads it.`)
      .join("\n");
    drawDrive(answer, $("drive-chart"), $("frame-slider"));
    showCurrentFrame();
    markStale("drive-views", null);
  } else {
    markStale("drive-views", `Out of date: this drive could not run (${failure}). The views show the last drive that ran.`);
  }
  document.body.dataset.drive = "ready";
}

export function showCurrentFrame() {
  showFrame(drive, Number($("frame-slider").value), $("frame-readout"), $("gauge-view"), $("gauge-notes"),
            $("drive-chart"));
}

// Dragging a point of custom slot `slot` in the view from above: `edit(values, kind)` sets its x
// and y, one undo step a drag.
let drags = 0;
export function startDrag(event, slot, edit) {
  const marker = event.target;
  if (!marker.classList?.contains("emitter") || topView === null) return;
  const along = Number(marker.dataset.along);
  const across = Number(marker.dataset.across);
  const source = `custom slot ${slot}`;
  const effect = exhaust.effects.find((candidate) => candidate.source === source &&
    candidate.offset[1] === along && candidate.offset[0] === across);
  if (!effect) return;
  const svg = $("view-above");
  const kind = `drag ${drags += 1}`;
  dragFrame = topView.frame;
  svg.setPointerCapture(event.pointerId);
  let pending = null;
  const move = (moved) => {
    // The view scales to the page's width: the pointer in the drawing's own units.
    const point = new DOMPoint(moved.clientX, moved.clientY).matrixTransform(svg.getScreenCTM().inverse());
    pending = topView.carAt(point.x, point.y);
    queued(async () => {
      if (pending === null) return;
      const at = pending;
      pending = null;
      const started = performance.now();
      await edit({ [`x${effect.number}`]: at.across.toFixed(2), [`y${effect.number}`]: at.along.toFixed(2) }, kind);
      document.body.dataset.dragMs = (performance.now() - started).toFixed(1);
    });
  };
  const end = () => {
    svg.removeEventListener("pointermove", move);
    svg.removeEventListener("pointerup", end);
    queued(() => {
      dragFrame = null;
      drawExhaustAnswer();
    });
  };
  svg.addEventListener("pointermove", move);
  svg.addEventListener("pointerup", end);
}
