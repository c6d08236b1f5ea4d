// The preview page: a settings file checked as nitro-check checks it, a car, the exhaust emitters
// the plug-in starts on it, a custom slot's numbers edited by field or by dragging, and a drive
// played through with its timeline and chart. Everything the page shows comes from the plug-in's
// code on the simulated host (engine.js), the settings file's sections, keys and lines included:
// the page keeps the file's bytes and has the plug-in's reader read and edit them. Every change
// re-runs what depends on it; a view that could not follow says so.
import { engines, RequestFailed } from "./engine.js";
import { drawExhaust } from "./exhaust_view.js";
import { drawDrive, player, showFrame } from "./drive_view.js";
import { History, keepWork, keptWork, sameBytes } from "./work.js";

const inlined = JSON.parse(document.getElementById("page-data").textContent);
const $ = (id) => document.getElementById(id);
const SLOT_KEYS = ["Enable", "Model"];
const EMITTER_KEYS = ["Enable", "x", "y", "z", "rx", "ry", "rz"];
const SETTINGS = "nitro.ini";        // the settings file in each engine's folder
const SECTION_OUT = "section.ini";   // a section to save, written by the engine
const DRIVE_DELAY_MS = 150;          // edits this close together share one drive

const engineFor = engines(inlined.modules);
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
  const typed = (values) => values.every((value) => value !== "" && Number.isFinite(Number(value)));
  if (typed(chosen.boundsMin) && typed(chosen.boundsMax)) {
    lines.push(`bounds_min = [${chosen.boundsMin.join(", ")}]`,
               `bounds_max = [${chosen.boundsMax.join(", ")}]`);
  }
  return lines.join("\n") + "\n";
}

async function engine() {
  const chosen = await engineFor($("car-build").value);
  chosen.writeFile(SETTINGS, page.bytes);
  return chosen;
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
  $("settings-gutter").textContent = gutter.join("\n");
  $("findings").replaceChildren(...warnings.map((warning) => {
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
  $("findings-summary").textContent = warnings.length === 0 ? "The checker finds nothing."
    : `${warnings.length} finding${warnings.length === 1 ? "" : "s"} of the checker (click one to see its line):`;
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

// The text as the reader decodes it; the caret stays where it was.
function showText() {
  const editor = $("settings-text");
  if (editor.value === page.layout.text) return;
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
    input.value = key?.value ?? "";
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

function drawExhaustFrom(chosen) {
  try {
    page.exhaust = chosen.request({ request: "exhaust", scenario: carScenario(), file: "car.toml" });
    drawExhaustAnswer();
    $("exhaust-warnings").textContent = page.exhaust.warnings.map((warning) =>
      warning.text + (warning.stopsDrive ? "  (nitro-sim refuses to drive with this line)" : "")).join("\n");
    markStale("exhaust-views", null);
  } catch (error) {
    if (!(error instanceof RequestFailed)) throw error;
    markStale("exhaust-views", `Out of date: the plug-in could not run this car (${error.message}). ` +
              "The views show the last car it could run.");
  }
}

// The checker and the exhaust view at once; the drive a moment later, marked out of date until
// it has run.
async function update() {
  const started = performance.now();
  const chosen = await engine();
  page.report = chosen.request({ request: "check", path: SETTINGS, file: page.name });
  renderFindings();
  fillModels();
  fillSlotEditor();
  drawExhaustFrom(chosen);
  document.body.dataset.redrawMs = (performance.now() - started).toFixed(1);
  scheduleDrive();
}

function scheduleDrive() {
  clearTimeout(page.driveTimer);
  document.body.dataset.drive = "waiting";
  if (page.drive !== null) markStale("drive-views", "Out of date: the drive is running again with the latest change.");
  page.driveTimer = setTimeout(() => queued(runDrive), DRIVE_DELAY_MS);
}

async function runDrive() {
  const chosen = await engine();
  const asked = { request: "drive", car: carScenario() };
  if (page.scenario !== null) {
    for (const [name, content] of page.scenario.files) chosen.writeFile(name, content);
    chosen.writeFile(SETTINGS, page.bytes);
    Object.assign(asked, { scenario: page.scenario.text, file: page.scenario.file });
  }
  try {
    page.drive = chosen.request(asked);
    $("timeline").textContent = page.drive.text;
    $("drive-refusal").textContent = page.drive.warnings.filter((warning) => warning.stopsDrive)
      .map((warning) => `nitro-sim refuses to drive with ${warning.text}; the page drives as the plug-in reads it.`)
      .join("\n");
    drawDrive(page.drive, $("drive-chart"), $("frame-slider"));
    showCurrentFrame();
    markStale("drive-views", null);
  } catch (error) {
    if (!(error instanceof RequestFailed)) throw error;
    markStale("drive-views", `Out of date: this drive could not run (${error.message}). ` +
              "The views show the last drive that ran.");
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

// The slot of the car's model, when the settings have one that is on.
function slotOfCar() {
  const model = car().model.toLowerCase();
  const slot = page.report.report.slots.find((candidate) => candidate.on &&
    String(candidate.model.value).toLowerCase() === model);
  return slot ? Number(slot.section.replace("Nitro", "")) : null;
}

// ---- Changing the settings ----

async function readSettings(chosen) {
  page.layout = chosen.request({ request: "read", path: SETTINGS, sections: [`Nitro${chosenSlot()}`] });
}

// After any change of the bytes: the text, the file's state, everything that follows it; the
// work is kept for a reload.
async function settingsChanged() {
  showText();
  renderFileState();
  keepWork(page);
  await update();
}

// An edit made by the plug-in's reader in the file's bytes (`asked`: a setValue or replaceText
// request); `kind` names edits that undo together (the typing of a moment, one drag).
async function editSettings(asked, kind) {
  const started = performance.now();
  const chosen = await engine();
  const layout = chosen.request({ ...asked, path: SETTINGS, sections: [`Nitro${chosenSlot()}`] });
  const bytes = chosen.readFile(SETTINGS).slice();
  if (sameBytes(bytes, page.bytes)) return;
  history.remember({ bytes: page.bytes, name: page.name }, kind);
  page.bytes = bytes;
  page.layout = layout;
  await settingsChanged();
  document.body.dataset.editMs = (performance.now() - started).toFixed(1);
}

// A new file in the editor; with edits not saved, only once the author agrees.
async function openSettings(bytes, name, { ask = true } = {}) {
  if (ask && edited() && !confirm(`Replace the edited ${page.name} with ${name}? Your edits are not saved.`)) {
    return false;
  }
  const started = performance.now();
  history.remember({ bytes: page.bytes, name: page.name }, null);
  page.bytes = bytes;
  page.savedBytes = bytes;
  page.name = name;
  await readSettings(await engine());
  await settingsChanged();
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
  await readSettings(await engine());
  await settingsChanged();
}

async function slotChosen(slot) {
  $("slot-number").value = slot;
  await readSettings(await engine());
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
                       text: after.slice(start, after.length - tail) }, "typing");
}

function setCar(described) {
  const vehicle = described.vehicle;
  $("car-model").value = vehicle.model;
  for (const box of document.querySelectorAll(".extra")) box.checked = vehicle.extras.includes(Number(box.value));
  $("car-episode").value = described.episode;
  if (described.build !== null) $("car-build").value = described.build;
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
  const along = Number(marker.dataset.along);
  const across = Number(marker.dataset.across);
  const slot = `custom slot ${chosenSlot()}`;
  const effect = page.exhaust.effects.find((candidate) => candidate.source === slot &&
    candidate.offset[1] === along && candidate.offset[0] === across);
  if (!effect) return;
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
      const started = performance.now();
      await editSlot({ [`x${effect.number}`]: at.across.toFixed(2), [`y${effect.number}`]: at.along.toFixed(2) }, kind);
      document.body.dataset.dragMs = (performance.now() - started).toFixed(1);
    });
  };
  const end = () => {
    svg.removeEventListener("pointermove", move);
    svg.removeEventListener("pointerup", end);
    queued(() => {
      page.dragFrame = null;
      drawExhaustAnswer();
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
  const chosen = await engine();
  const answer = chosen.request({ request: "section", path: SETTINGS, section: `Nitro${chosenSlot()}`,
                                  out: SECTION_OUT });
  return { bytes: chosen.readFile(SECTION_OUT).slice(), text: answer.text };
}

async function fileBytes(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// A scenario and the files it reads: its car becomes the page's and its drive plays; its
// settings replace the editor's only once the author agrees when they hold edits.
async function openScenario(scenario, files) {
  const engineNow = await engine();
  for (const [name, content] of files) engineNow.writeFile(name, content);
  let described;
  try {
    const asked = scenario.text === null ? {} : { scenario: scenario.text, file: scenario.file };
    described = engineNow.request({ request: "describe", ...asked });
    showError("drive-error", null);
  } catch (error) {
    if (!(error instanceof RequestFailed)) throw error;
    showError("drive-error", `The scenario could not be read: ${error.message}`);
    return;
  }
  page.scenario = scenario.text === null ? null : { ...scenario, files };
  setCar(described);
  const settings = engineNow.readFile(described.settingsPath).slice();
  if (!sameBytes(settings, page.bytes)) {
    await openSettings(settings, described.settingsName);
  } else {
    await update();
  }
}

async function builtInSample() {
  const chosen = await engine();
  const described = chosen.request({ request: "describe" });
  page.presetModels = described.presetModels;
  return described;
}

function wire() {
  const editor = $("settings-text");
  editor.addEventListener("input", () => queued(textTyped));
  editor.addEventListener("scroll", () => { $("settings-gutter").scrollTop = editor.scrollTop; });
  $("settings-file").addEventListener("change", async () => {
    const [file] = $("settings-file").files;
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
    input.addEventListener("change", () => queued(() => editSlot({ [input.dataset.key]: input.value.trim() })));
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
  $("scenario-sample").addEventListener("change", () => queued(async () => {
    const name = $("scenario-sample").value;
    if (name === "") return openScenario({ text: null, file: null }, []);
    return openScenario({ text: inlined.scenarios[name], file: name },
                        Object.entries(inlined.scenarioFiles));
  }));
  $("scenario-file").addEventListener("change", () => queued(async () => {
    const files = await Promise.all([...$("scenario-file").files].map(async (file) =>
      [file.name, await fileBytes(file)]));
    const found = files.find(([name]) => name.endsWith(".toml"));
    if (!found) return showError("drive-error", "Choose a scenario file (.toml) with the files it reads.");
    return openScenario({ text: new TextDecoder().decode(found[1]), file: found[0] }, files);
  }));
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
  fields.innerHTML = `<div>${SLOT_KEYS.map((key) => field(key, key === "Model" ? 14 : 2)).join(" ")}</div>` +
    [1, 2, 3, 4].map((number) => `<div>${EMITTER_KEYS.map((key) => field(`${key}${number}`,
      key === "Enable" ? 2 : 7)).join(" ")}</div>`).join("");
}

// The first view: the built-in sample's car and settings (or the work kept from the last visit)
// checked and drawn; the drive fills in after.
async function start() {
  buildForm();
  wire();
  const described = await builtInSample();
  setCar(described);
  const chosen = await engine();
  const sample = chosen.readFile(described.settingsPath).slice();
  const kept = keptWork();
  page.bytes = kept?.bytes ?? sample;
  page.savedBytes = kept?.savedBytes ?? sample;
  page.name = kept?.name ?? described.settingsName;
  $("work-restored").hidden = kept === null;
  await readSettings(await engine());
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
