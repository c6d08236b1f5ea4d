// The preview page: a settings file checked as nitro-check checks it, a car, the exhaust emitters
// the plug-in starts on it, a custom slot's numbers edited by field or by dragging, and a drive
// played through with its timeline and chart. Everything the page shows comes from the plug-in's
// code on the simulated host (engine.js), the settings file's sections, keys and lines included:
// the page keeps the file's bytes and has the plug-in's reader read and edit them. Every change
// re-runs what depends on it; a view that could not follow says so.
import { RequestFailed } from "./engine.js";
import { workers } from "./workers.js";
import { drawExhaust } from "./exhaust_view.js";
import { drawDrive, player, showFrame } from "./drive_view.js";
import { History, keepNow, keepWork, keptWork, sameBytes } from "./work.js";

const inlined = JSON.parse(document.getElementById("page-data").textContent);
const $ = (id) => document.getElementById(id);
const SLOT_KEYS = ["Enable", "Model"];
const EMITTER_KEYS = ["Enable", "x", "y", "z", "rx", "ry", "rz"];
const SETTINGS = "nitro.ini";        // the settings file in each engine's folder
const SECTION_OUT = "section.ini";   // a section to save, written by the engine
const SCENARIO_SETTINGS = "scenario-settings.ini";  // a scenario's settings, written by the engine
const DRIVE_DELAY_MS = 150;          // edits this close together share one drive
const BUSY_DELAY_MS = 200;         // work longer than this says it is busy
const LISTED_FINDINGS = 500;         // more would only slow the page; the gutter marks every one

const ask = workers(inlined.modules, document.getElementById("worker-script").textContent);
const history = new History();
const page = {
  bytes: new Uint8Array(),  // the settings file as it will be saved
  savedBytes: new Uint8Array(),  // as it was opened or last saved
  name: "nitro.ini",
  layout: null,  // the plug-in reader's answer for the bytes
  report: null,
  topView: null,
  exhaust: null,
  drive: null,
  scenario: null,  // the opened scenario: { text, file, files }; null for the built-in drive
  presetModels: [],
  driveTimer: null,
  driveGeneration: 0,
  dragFrame: null,  // what the views keep while a point is dragged (exhaust_view.js)
};

// Every change waits for the one before it, so answers arrive in the order of the edits.
let queue = Promise.resolve();
let pending = 0;
function queued(work) {
  document.body.dataset.pending = pending += 1;
  queue = queue.then(work).catch((error) => showError("page-error", `The page failed: ${error.message}`))
    .finally(() => { document.body.dataset.pending = pending -= 1; });
  return queue;
}

function car() {
  const extras = [...document.querySelectorAll(".extra")].filter((box) => box.checked)
    .map((box) => Number(box.value));
  const bounds = (prefix) => ["x", "y", "z"].map((axis) => $(`${prefix}-${axis}`).value.trim());
  return { model: $("car-model").value.trim() || "0x4B5C5320", extras,
           episode: Number($("car-episode").value), build: $("car-build").value,
           boundsMin: bounds("bounds-min"), boundsMax: bounds("bounds-max") };
}

// The car as a scenario of its own that reads the page's settings as its settings file.
function carScenario() {
  const chosen = car();
  const model = /^0x[0-9a-f]{1,8}$/i.test(chosen.model) ? chosen.model : JSON.stringify(chosen.model);
  const lines = [`title = "The car of the preview"`, `build = "${chosen.build}"`,
                 `episode = ${chosen.episode}`, "seconds = 1", `settings_file = "${SETTINGS}"`, "",
                 "[vehicle]", `model = ${model}`, `extras = [${chosen.extras.join(", ")}]`];
  // The box's numbers are the scenario reader's to accept or refuse, as in a scenario file; what
  // could not be one TOML value goes as a string, which the reader refuses as not a number.
  const value = (typed) => (/^[-+\w.]+$/.test(typed) ? typed : JSON.stringify(typed));
  if ([...chosen.boundsMin, ...chosen.boundsMax].some((typed) => typed !== "")) {
    lines.push(`bounds_min = [${chosen.boundsMin.map(value).join(", ")}]`,
               `bounds_max = [${chosen.boundsMax.map(value).join(", ")}]`);
  }
  return lines.join("\n") + "\n";
}

// Requests to the plug-in's code of the car's build in one trip, with the page's settings in its
// folder: each answer, or the RequestFailed that ended it; and the files asked for after them.
async function requestAll(asks, { write = [], read = [], long = false } = {}) {
  return ask($("car-build").value, asks, { write: [[SETTINGS, page.bytes], ...write], read, long });
}

async function request(asked, options) {
  const { answers: [answer], files } = await requestAll([asked], options);
  if (answer instanceof Error) throw answer;
  return { answer, files };
}

function showError(id, message) {
  $(id).hidden = message === null;
  $(id).textContent = message ?? "";
}

// A view that shows an earlier answer than the page's settings and car says so.
function markStale(id, reason) {
  $(id).classList.toggle("stale", reason !== null);
  $(`${id}-stale`).hidden = reason === null;
  $(`${id}-stale`).textContent = reason ?? "";
}

function chosenSlot() {
  return Number($("slot-number").value);
}

function edited() {
  return !sameBytes(page.bytes, page.savedBytes);
}

// ---- The settings text ----

function offsetOfLine(text, line) {
  let offset = 0;
  for (let at = 1; at < line && offset >= 0; at += 1) offset = text.indexOf("\n", offset) + 1;
  return Math.max(0, offset);
}

function jumpToLine(line) {
  const editor = $("settings-text");
  const start = offsetOfLine(editor.value, line);
  const end = editor.value.indexOf("\n", start);
  editor.focus();
  editor.setSelectionRange(start, end < 0 ? editor.value.length : end);
  const lineHeight = parseFloat(getComputedStyle(editor).lineHeight);
  editor.scrollTop = Math.max(0, (line - 3) * lineHeight);
}

function renderFindings() {
  const warnings = page.report.report.warnings;
  const flagged = new Set(warnings.map((warning) => warning.line));
  const gutter = [];
  for (let line = 1; line <= page.layout.lineCount; line += 1) {
    gutter.push(flagged.has(line) ? `${line} ⚠` : `${line}`);
  }
  // Laying out tens of thousands of numbers again is what a key typed into a big file would wait for.
  const numbers = gutter.join("\n");
  if ($("settings-gutter").textContent !== numbers) $("settings-gutter").textContent = numbers;
  $("findings").replaceChildren(...warnings.slice(0, LISTED_FINDINGS).map((warning) => {
    const item = document.createElement("li");
    const place = warning.line === null ? "file" : `line ${warning.line}`;
    if (warning.line === null) {
      item.textContent = `${place}: ${warning.message}`;
    } else {
      const link = document.createElement("button");
      link.className = "link";
      link.textContent = `${place}: ${warning.message}`;
      link.addEventListener("click", () => jumpToLine(warning.line));
      item.appendChild(link);
    }
    item.dataset.line = warning.line ?? "";
    return item;
  }));
  const listed = warnings.length > LISTED_FINDINGS ? `; the first ${LISTED_FINDINGS} are listed` : "";
  $("findings-summary").textContent = warnings.length === 0 ? "The checker finds nothing."
    : `${warnings.length} finding${warnings.length === 1 ? "" : "s"} of the checker${listed} (click one to see its line; ` +
      "⚠ marks its line):";
}

function renderFileState() {
  const layout = page.layout;
  $("settings-name").textContent = page.name;
  $("settings-format").textContent = `${layout.encoding}, line ends ${layout.lineEnds}, ` +
    `${layout.bytes.toLocaleString("en")} bytes`;
  $("settings-edited").hidden = !edited();
  $("undo").disabled = !history.canUndo();
  $("redo").disabled = !history.canRedo();
}

// The text as the reader decodes it; the caret stays where it was. After typing (`typed`: the
// text the edit was made from), text typed since is left for the next edit to take in.
function showText(typed) {
  const editor = $("settings-text");
  if (editor.value === page.layout.text || (typed !== null && editor.value !== typed)) return;
  const { selectionStart, selectionEnd } = editor;
  editor.value = page.layout.text;
  editor.setSelectionRange(selectionStart, selectionEnd);
}

// The slot editor shows the chosen slot's keys as the plug-in's reader reaches them.
function fillSlotEditor() {
  const section = `Nitro${chosenSlot()}`.toLowerCase();
  const read = new Map(page.layout.keys.filter((key) => key.read && key.section.toLowerCase() === section)
    .map((key) => [key.key.toLowerCase(), key]));
  const findings = page.report.report.warnings;
  const notes = [];
  for (const input of document.querySelectorAll("#slot-editor input[data-key]")) {
    const key = read.get(input.dataset.key.toLowerCase());
    // A field being typed in keeps what was typed until it is committed.
    const typing = input === document.activeElement && input.value !== input.dataset.shown;
    if (!typing) input.value = input.dataset.shown = key?.value ?? "";
    input.placeholder = key ? "" : "unset";
    const said = key ? findings.filter((warning) => warning.line === key.line) : [];
    input.classList.toggle("differs", said.length > 0);
    input.title = said.map((warning) => warning.message).join("\n");
    for (const warning of said) notes.push(`${input.dataset.key} (line ${key.line}): ${warning.message}`);
  }
  $("slot-notes").textContent = notes.join("\n");
}

// ---- What follows the settings and the car ----

function drawExhaustAnswer() {
  page.topView = drawExhaust(page.exhaust, $("view-above"), $("view-right"), $("effect-list"),
                             page.dragFrame);
}

function showExhaust(answer) {
  if (answer instanceof RequestFailed) {
    markStale("exhaust-views", `Out of date: the plug-in could not run this car (${answer.message}). ` +
              "The views show the last car it could run.");
    return;
  }
  if (answer instanceof Error) throw answer;
  page.exhaust = answer;
  drawExhaustAnswer();
  markStale("exhaust-views", null);
}

// What follows the settings and the car: the checker's report and the exhaust view.
function followers() {
  return [{ request: "check", path: SETTINGS, file: page.name },
          { request: "exhaust", scenario: carScenario(), file: "car.toml",
            ...(page.dragFrame && { extent: page.dragFrame }) }];
}

function showReport(report) {
  if (report instanceof Error) throw report;
  page.report = report;
  renderFindings();
  fillModels();
  fillSlotEditor();
}

function showFollowers([report, exhaust]) {
  showReport(report);
  showExhaust(exhaust);
  scheduleDrive();
}

// The checker and the exhaust view at once; the drive a moment later, marked out of date until
// it has run.
async function update() {
  showFollowers((await requestAll(followers())).answers);
}

// The drive runs in its own worker a moment after the last change; only the answer to the latest
// change is drawn.
function scheduleDrive() {
  clearTimeout(page.driveTimer);
  page.driveGeneration += 1;  // a drive already running answers a change older than this one
  document.body.dataset.drive = "waiting";
  if (page.drive !== null) markStale("drive-views", "Out of date: the drive is running again with the latest change.");
  page.driveTimer = setTimeout(runDrive, DRIVE_DELAY_MS);
}

async function runDrive() {
  const asked = { request: "drive", car: carScenario() };
  const write = [];
  if (page.scenario !== null) {
    // The settings the drive reads are the editor's, even when the scenario came with its own.
    write.push(...page.scenario.files.filter(([name]) => name !== SETTINGS));
    Object.assign(asked, { scenario: page.scenario.text, file: page.scenario.file });
  }
  const generation = page.driveGeneration;
  let answer = null;
  let failure = null;
  try {
    answer = (await request(asked, { write, long: true })).answer;
  } catch (error) {
    if (!(error instanceof RequestFailed)) throw error;
    failure = error.message;
  }
  if (generation !== page.driveGeneration) return;
  if (answer !== null) {
    page.drive = answer;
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

function showCurrentFrame() {
  showFrame(page.drive, Number($("frame-slider").value), $("frame-readout"), $("gauge-view"), $("gauge-notes"),
            $("drive-chart"));
}

// The models to choose from: the preset table's, by hash, and the custom slots' by name.
function fillModels() {
  const slotModels = page.report.report.slots.map((slot) => String(slot.model.value));
  const models = [...new Set([...slotModels, ...page.presetModels])];
  $("models").replaceChildren(...models.map((model) => {
    const option = document.createElement("option");
    option.value = model;
    return option;
  }));
}

// The custom slot whose emitters the plug-in used on the car, as the exhaust answer says.
function slotOfCar() {
  return page.exhaust?.slot ?? null;
}

// ---- Changing the settings ----

function readAsk() {
  return { request: "read", path: SETTINGS, sections: [`Nitro${chosenSlot()}`] };
}

async function readSettings() {
  page.layout = (await request(readAsk())).answer;
}

// The file's state and its text as now read; the work is kept for a reload.
function showSettings(typed = null) {
  showText(typed);
  renderFileState();
  keepWork(page);
}

// While a file is read and checked, the text, the findings and the views still show the file
// before it: when that takes more than a moment (a big file takes seconds), they say so. The
// views' notes stay until each view has followed.
function saysBusy(name) {
  const note = `Working on ${name}: what is shown here is still the file before it.`;
  const timer = setTimeout(() => {
    showError("settings-busy", note);
    markStale("exhaust-views", note);
    markStale("drive-views", note);
  }, BUSY_DELAY_MS);
  return { done: () => { clearTimeout(timer); showError("settings-busy", null); } };
}

// After a new file or an undo: the reader's view of the bytes and everything that follows them.
// A file's findings come first: for a big file the exhaust view takes as long again, the plug-in
// reading the whole file for each of its settings.
async function settingsChanged(started = performance.now()) {
  const [check, exhaust] = followers();
  const working = saysBusy(page.name);
  const { answers: [layout, report] } = await requestAll([readAsk(), check]);
  working.done();
  if (layout instanceof Error) throw layout;
  page.layout = layout;
  showSettings();
  showReport(report);
  document.body.dataset.checkedMs = (performance.now() - started).toFixed(0);
  showExhaust((await requestAll([exhaust])).answers[0]);
  scheduleDrive();
}

// An edit made by the plug-in's reader in the file's bytes (`asked`: a setValue or replaceText
// request), in one trip with what follows it; `kind` names edits that undo together (the typing
// of a moment, one drag).
async function editSettings(asked, kind, typed = null) {
  const edit = { ...asked, path: SETTINGS, sections: [`Nitro${chosenSlot()}`] };
  const { answers: [layout, ...following], files } = await requestAll([edit, ...followers()], { read: [SETTINGS] });
  if (layout instanceof Error) throw layout;
  const bytes = files[SETTINGS];
  if (sameBytes(bytes, page.bytes)) return;
  history.remember({ bytes: page.bytes, name: page.name }, kind);
  page.bytes = bytes;
  page.layout = layout;
  showSettings(typed);
  showFollowers(following);
}

// A new file in the editor; with edits not saved, only once the author agrees.
async function openSettings(bytes, name) {
  if (edited() && !confirm(`Replace the edited ${page.name} with ${name}? Your edits are not saved.`)) {
    return false;
  }
  const started = performance.now();
  history.remember({ bytes: page.bytes, name: page.name }, null);
  $("work-restored").hidden = true;
  page.bytes = bytes;
  page.savedBytes = bytes;
  page.name = name;
  await settingsChanged(started);
  await followCarSlot();
  document.body.dataset.openFileMs = (performance.now() - started).toFixed(0);
  return true;
}

// The slot editor turns to the slot of the car's model when the settings have one.
async function followCarSlot() {
  const slot = slotOfCar();
  if (slot !== null && slot !== chosenSlot()) await slotChosen(slot);
}

async function restore(state) {
  page.bytes = state.bytes;
  page.name = state.name;
  await settingsChanged();
}

async function slotChosen(slot) {
  $("slot-number").value = slot;
  await readSettings();
  fillSlotEditor();
}

// The text as typed, spliced into the bytes where it differs from the text before.
async function textTyped() {
  const before = page.layout.text;
  const after = $("settings-text").value;
  if (before === after) return;
  let start = 0;
  while (start < before.length && start < after.length && before[start] === after[start]) start += 1;
  let tail = 0;
  while (tail < before.length - start && tail < after.length - start &&
         before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail += 1;
  await editSettings({ request: "replaceText", from: start, to: before.length - tail,
                       text: after.slice(start, after.length - tail) }, "typing", after);
}

// The build is the author's choice: a sample drive keeps it, and only a scenario file the author
// opened may name another.
function setCar(described, withBuild) {
  const vehicle = described.vehicle;
  $("car-model").value = vehicle.model;
  for (const box of document.querySelectorAll(".extra")) box.checked = vehicle.extras.includes(Number(box.value));
  $("car-episode").value = described.episode;
  if (withBuild && described.build !== null) $("car-build").value = described.build;
  // The box's single-precision numbers as written: -0.95, not -0.949999988.
  const written = (value) => String(Number(value.toPrecision(7)));
  ["x", "y", "z"].forEach((axis, index) => {
    $(`bounds-min-${axis}`).value = vehicle.boundsMin ? written(vehicle.boundsMin[index]) : "";
    $(`bounds-max-${axis}`).value = vehicle.boundsMax ? written(vehicle.boundsMax[index]) : "";
  });
}

// Keys of the chosen slot set in the settings file ({ key: value }); the views follow at once.
function editSlot(values, kind = null) {
  return editSettings({ request: "setValue", section: `Nitro${chosenSlot()}`,
                        values: Object.entries(values).map(([key, value]) => ({ key, value })) }, kind);
}

// Dragging a custom-slot emitter in the top view moves its x and y, one undo step a drag.
let drags = 0;
function startDrag(event) {
  const marker = event.target;
  if (!marker.classList?.contains("emitter") || page.topView === null) return;
  if (Number(marker.dataset.slot) !== chosenSlot()) return;
  const number = marker.dataset.emitter;
  const svg = $("view-above");
  const kind = `drag ${drags += 1}`;
  page.dragFrame = page.topView.frame;
  svg.setPointerCapture(event.pointerId);
  let pending = null;
  const move = (moved) => {
    // The view scales to the page's width: the pointer in the drawing's own units.
    const point = new DOMPoint(moved.clientX, moved.clientY).matrixTransform(svg.getScreenCTM().inverse());
    pending = page.topView.carAt(point.x, point.y);
    queued(async () => {
      if (pending === null) return;
      const at = pending;
      pending = null;
      await editSlot({ [`x${number}`]: at.across.toFixed(2), [`y${number}`]: at.along.toFixed(2) }, kind);
    });
  };
  const end = () => {
    svg.removeEventListener("pointermove", move);
    svg.removeEventListener("pointerup", end);
    queued(async () => {
      page.dragFrame = null;
      showExhaust((await requestAll([followers()[1]])).answers[0]);
    });
  };
  svg.addEventListener("pointermove", move);
  svg.addEventListener("pointerup", end);
}

function offerDownload(bytes, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  link.download = name;
  link.click();
  // Revoked at once, the address can be gone before the browser starts the download.
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

async function sectionFile() {
  const { answer, files } = await request({ request: "section", path: SETTINGS, section: `Nitro${chosenSlot()}`,
                                            out: SECTION_OUT }, { read: [SECTION_OUT] });
  return { bytes: files[SECTION_OUT], text: answer.text };
}

async function fileBytes(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// A scenario and the files it reads: its car becomes the page's and its drive plays; its
// settings replace the editor's only once the author agrees when they hold edits.
async function openScenario(scenario, files) {
  let described;
  try {
    described = await describe(scenario.text === null ? {} : { scenario: scenario.text, file: scenario.file }, files);
    showError("drive-error", null);
  } catch (error) {
    if (!(error instanceof RequestFailed)) throw error;
    showError("drive-error", `The scenario could not be read: ${error.message}`);
    return;
  }
  page.scenario = scenario.text === null ? null : { ...scenario, files };
  setCar(described, scenario.opened === true);
  if (!sameBytes(described.settings, page.bytes)) {
    await openSettings(described.settings, described.settingsName);
  } else {
    await update();
  }
}

// A scenario file the author chose, with the files it reads.
async function openScenarioFiles(chosen) {
  const files = await Promise.all(chosen.map(async (file) => [file.name, await fileBytes(file)]));
  const found = files.find(([name]) => name.endsWith(".toml"));
  if (!found) return showError("drive-error", "Choose a scenario file (.toml) with the files it reads.");
  return openScenario({ text: new TextDecoder().decode(found[1]), file: found[0], opened: true }, files);
}

// A scenario's title, car and settings (bytes), from its text and the files it reads; the built-in
// sample's without a text.
async function describe(asked, files = []) {
  const { answer, files: read } = await request({ request: "describe", out: SCENARIO_SETTINGS, ...asked },
                                                { write: files, read: [SCENARIO_SETTINGS] });
  page.presetModels = answer.presetModels;
  return { ...answer, settings: read[SCENARIO_SETTINGS] };
}

function wire() {
  const editor = $("settings-text");
  editor.addEventListener("input", () => queued(textTyped));
  editor.addEventListener("scroll", () => { $("settings-gutter").scrollTop = editor.scrollTop; });
  // A file input is emptied once its files are taken: the page's headings name what is open, and
  // the same file can be opened again.
  $("settings-file").addEventListener("change", async () => {
    const [file] = $("settings-file").files;
    $("settings-file").value = "";
    if (file) queued(async () => openSettings(await fileBytes(file), file.name));
  });
  $("settings-sample").addEventListener("click", () =>
    queued(async () => openSettings(new TextEncoder().encode(inlined.sampleSettings), "nitro.ini")));
  editor.addEventListener("dragover", (event) => event.preventDefault());
  editor.addEventListener("drop", (event) => {
    event.preventDefault();
    const [file] = event.dataTransfer.files;
    if (file) queued(async () => openSettings(await fileBytes(file), file.name));
  });
  for (const input of document.querySelectorAll("#car-panel input, #car-panel select")) {
    input.addEventListener("change", () => queued(async () => {
      await update();
      await followCarSlot();
    }));
  }
  $("slot-number").addEventListener("change", () => queued(() => slotChosen(chosenSlot())));
  for (const input of document.querySelectorAll("#slot-editor input[data-key]")) {
    input.addEventListener("change", () => {
      // The value as committed: the field may be redrawn before the edit's turn comes.
      const value = input.value.trim();
      input.dataset.shown = input.value;
      queued(() => editSlot({ [input.dataset.key]: value }));
    });
  }
  $("view-above").addEventListener("pointerdown", startDrag);
  $("slot-copy").addEventListener("click", async () =>
    navigator.clipboard.writeText((await sectionFile()).text));
  $("slot-save").addEventListener("click", async () =>
    offerDownload((await sectionFile()).bytes, `Nitro${chosenSlot()}.ini`));
  $("settings-save").addEventListener("click", () => {
    offerDownload(page.bytes, page.name);
    page.savedBytes = page.bytes;
    renderFileState();
    keepWork(page);
  });
  $("undo").addEventListener("click", () => queued(undo));
  $("redo").addEventListener("click", () => queued(redo));
  document.addEventListener("keydown", (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if (key === "z" || key === "y") {
      // The browser's own undo of a field would undo the page's writing into it.
      event.preventDefault();
      queued(key === "y" || event.shiftKey ? redo : undo);
    }
  });
  window.addEventListener("beforeunload", (event) => {
    if (edited()) event.preventDefault();
  });
  window.addEventListener("pagehide", keepNow);
  $("scenario-sample").addEventListener("change", () => queued(async () => {
    const name = $("scenario-sample").value;
    if (name === "") return openScenario({ text: null, file: null }, []);
    return openScenario({ text: inlined.scenarios[name], file: name },
                        Object.entries(inlined.scenarioFiles));
  }));
  $("scenario-file").addEventListener("change", () => {
    const chosen = [...$("scenario-file").files];
    $("scenario-file").value = "";
    queued(() => openScenarioFiles(chosen));
  });
  $("frame-slider").addEventListener("input", showCurrentFrame);
  player($("play"), $("frame-slider"), showCurrentFrame);
}

async function undo() {
  const state = history.undo({ bytes: page.bytes, name: page.name });
  if (state) await restore(state);
}

async function redo() {
  const state = history.redo({ bytes: page.bytes, name: page.name });
  if (state) await restore(state);
}

function buildForm() {
  const extras = $("car-extras");
  for (let extra = 1; extra <= 8; extra += 1) {
    const label = document.createElement("label");
    label.innerHTML = `<input type="checkbox" class="extra" value="${extra}"> ${extra}`;
    extras.appendChild(label);
  }
  for (const [name] of Object.entries(inlined.scenarios)) {
    const option = document.createElement("option");
    option.value = name;
    option.textContent = name;
    $("scenario-sample").appendChild(option);
  }
  const fields = $("slot-fields");
  const field = (key, width) => `<label>${key} <input data-key="${key}" id="slot-${key}" size="${width}"></label>`;
  fields.innerHTML = `<div>${SLOT_KEYS.map((key) => field(key, key === "Model" ? 14 : 4)).join(" ")}</div>` +
    [1, 2, 3, 4].map((number) => `<div>${EMITTER_KEYS.map((key) => field(`${key}${number}`,
      key === "Enable" ? 4 : 7)).join(" ")}</div>`).join("");
}

// The first view: the built-in sample's car and settings (or the work kept from the last visit)
// checked and drawn; the drive fills in after.
async function start() {
  buildForm();
  wire();
  const described = await describe({});
  setCar(described, false);
  const sample = described.settings;
  const kept = await keptWork();
  page.bytes = kept?.bytes ?? sample;
  page.savedBytes = kept?.savedBytes ?? sample;
  page.name = kept?.name ?? described.settingsName;
  $("work-restored").hidden = kept === null;
  await settingsChanged();
  await followCarSlot();
  // From the start of the page's loading to its first view.
  await new Promise((painted) => requestAnimationFrame(() => setTimeout(painted, 0)));
  document.body.dataset.openMs = performance.now().toFixed(0);
  document.body.dataset.state = "ready";
}

queued(start).then(() => {
  if (document.body.dataset.state !== "ready") document.body.dataset.state = "failed";
});
