// The views that follow the settings and the car: the exhaust views (exhaust_view.js), where a
// custom slot's points can be dragged, and the drive (drive_view.js), run a moment after the last
// change. Owns the answers they draw, the drive's timer and the note that the page is busy on a
// change; calls the car (car.js) for the car it runs, and the engine through the request queue
// (request_queue.js).
import { RequestFailed } from "./engine.js";
import { drawExhaust } from "./exhaust_view.js";
import { drawDrive, showFrame } from "./drive_view.js";
import { $, markStale, showError } from "./dom.js";
import { build, carScenario, openedScenario } from "./car.js";
import { queued, request, SETTINGS } from "./request_queue.js";

const DRIVE_DELAY_MS = 150;  // edits this close together share one drive
const BUSY_NOTE_MS = 200;     // an answer quicker than this is drawn before a note could be read

let exhaust = null;   // the engine's answer the exhaust views draw
let topView = null;   // the view from above as drawn (exhaust_view.js)
let dragFrame = null; // what the views keep while a point is dragged
let drive = null;     // the drive drawn
let driveTimer = null;
let driveGeneration = 0;

// The exhaust views' request: the car as the page has it, with the settings in the engine's
// folder; while a point is dragged, with the region the views keep.
export function exhaustAsk() {
  return { request: "exhaust", scenario: carScenario(), file: "car.toml", ...(dragFrame && { extent: dragFrame }) };
}

// The custom slot whose emitters the plug-in used on the car, as the exhaust answer says.
export function slotOfCar() {
  return exhaust?.slot ?? null;
}

// While the plug-in works on a change of the file `name` (a big file takes seconds), the text, the
// findings and the views still show the file before it: once that takes long enough to notice,
// they say so. The returned call ends the wait: the text's note goes, and a view's note nobody
// replaced (the change brought it nothing new to draw) gives way to what the view said before.
const BUSY_VIEWS = ["exhaust-views", "drive-views"];
export function saysBusy(name) {
  const note = `Working on ${name}: what is shown here is still the file before it.`;
  const before = BUSY_VIEWS.map((view) => ($(`${view}-stale`).hidden ? null : $(`${view}-stale`).textContent));
  const timer = setTimeout(() => {
    showError("settings-busy", note);
    for (const view of BUSY_VIEWS) markStale(view, note);
  }, BUSY_NOTE_MS);
  return () => {
    clearTimeout(timer);
    showError("settings-busy", null);
    BUSY_VIEWS.forEach((view, index) => {
      if ($(`${view}-stale`).textContent === note) markStale(view, before[index]);
    });
  };
}

export function showExhaust(answer) {
  if (answer instanceof RequestFailed) {
    markStale("exhaust-views", `Out of date: the plug-in could not run this car (${answer.message}). ` +
              "The views show the last car it could run.");
    return;
  }
  if (answer instanceof Error) throw answer;
  exhaust = answer;
  topView = drawExhaust(exhaust, $("view-above"), $("view-right"), $("effect-list"), dragFrame);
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
    $("drive-refusal").textContent = answer.refusal && `${answer.refusal}; the page drives as the plug-in reads it.`;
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
// and y, one undo step a drag; `follow()` draws the views afresh once the drag ends.
let drags = 0;
export function startDrag(event, slot, edit, follow) {
  const marker = event.target;
  if (!marker.classList?.contains("emitter") || topView === null) return;
  if (Number(marker.dataset.slot) !== slot) return;
  const number = marker.dataset.emitter;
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
      await edit({ [`x${number}`]: at.across.toFixed(2), [`y${number}`]: at.along.toFixed(2) }, kind);
    });
  };
  const end = () => {
    svg.removeEventListener("pointermove", move);
    svg.removeEventListener("pointerup", end);
    queued(() => {
      dragFrame = null;
      return follow();
    });
  };
  svg.addEventListener("pointermove", move);
  svg.addEventListener("pointerup", end);
}
