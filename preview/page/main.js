// The preview page: a settings file checked as nitro-check checks it, a car, the exhaust emitters
// the plug-in starts on it, a custom slot's numbers edited by field or by dragging, and a drive
// played through with its timeline and chart. Everything the page shows comes from the plug-in's
// code on the simulated host (engine.js); this file only asks and draws.
import { loadEngines, RequestFailed } from "./engine.js";
import { drawExhaust } from "./exhaust_view.js";
import { drawDrive, showFrame } from "./drive_view.js";
import { sectionText, valueOf, withValue } from "./settings_text.js";

const inlined = JSON.parse(document.getElementById("page-data").textContent);
const $ = (id) => document.getElementById(id);
const SLOT_KEYS = ["Enable", "Model"];
const EMITTER_KEYS = ["Enable", "x", "y", "z", "rx", "ry", "rz"];

const page = {
  engines: null,
  settings: "",
  settingsName: "nitro.ini",
  report: null,
  topView: null,
  exhaust: null,
  drive: null,
  presetModels: [],
};

function car() {
  const extras = [...document.querySelectorAll(".extra")].filter((box) => box.checked)
    .map((box) => Number(box.value));
  const bounds = (prefix) => ["x", "y", "z"].map((axis) => $(`${prefix}-${axis}`).value.trim());
  return { model: $("car-model").value.trim() || "0x4B5C5320", extras,
           episode: Number($("car-episode").value), build: $("car-build").value,
           boundsMin: bounds("bounds-min"), boundsMax: bounds("bounds-max") };
}

function engine() {
  return page.engines[$("car-build").value];
}

// The car as a scenario of its own that reads the page's settings as its settings file.
function carScenario() {
  const chosen = car();
  const model = /^0x[0-9a-f]{1,8}$/i.test(chosen.model) ? chosen.model : JSON.stringify(chosen.model);
  const lines = [`title = "The car of the preview"`, `build = "${chosen.build}"`,
                 `episode = ${chosen.episode}`, "seconds = 1", `settings_file = "nitro.ini"`, "",
                 "[vehicle]", `model = ${model}`, `extras = [${chosen.extras.join(", ")}]`];
  const typed = (values) => values.every((value) => value !== "" && Number.isFinite(Number(value)));
  if (typed(chosen.boundsMin) && typed(chosen.boundsMax)) {
    lines.push(`bounds_min = [${chosen.boundsMin.join(", ")}]`,
               `bounds_max = [${chosen.boundsMax.join(", ")}]`);
  }
  return lines.join("\n") + "\n";
}

function showError(id, message) {
  $(id).hidden = message === null;
  $(id).textContent = message ?? "";
}

function renderFindings() {
  const warnings = page.report.report.warnings;
  const byLine = new Map();
  for (const warning of warnings) {
    if (!byLine.has(warning.line)) byLine.set(warning.line, []);
    byLine.get(warning.line).push(warning.message);
  }
  const lineCount = page.settings.split(/\r?\n/).length;
  const gutter = [];
  for (let line = 1; line <= lineCount; line += 1) gutter.push(byLine.has(line) ? `${line} ⚠` : `${line}`);
  $("settings-gutter").textContent = gutter.join("\n");
  $("findings").replaceChildren(...warnings.map((warning) => {
    const item = document.createElement("li");
    item.textContent = `${warning.line === null ? "file" : `line ${warning.line}`}: ${warning.message}`;
    item.dataset.line = warning.line ?? "";
    return item;
  }));
  $("findings-summary").textContent = warnings.length === 0 ? "The checker finds nothing."
    : `${warnings.length} finding${warnings.length === 1 ? "" : "s"} of the checker:`;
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

function chosenSlot() {
  return Number($("slot-number").value);
}

// The slot editor shows the chosen slot's keys as the file writes them.
function fillSlotEditor() {
  const section = `Nitro${chosenSlot()}`;
  for (const input of document.querySelectorAll("#slot-editor input[data-key]")) {
    input.value = valueOf(page.settings, section, input.dataset.key) ?? "";
  }
}

// The slot of the car's model, when the settings have one that is on.
function slotOfCar() {
  const model = car().model.toLowerCase();
  const slot = page.report.report.slots.find((candidate) => candidate.on &&
    String(candidate.model.value).toLowerCase() === model);
  return slot ? Number(slot.section.replace("Nitro", "")) : null;
}

function refresh() {
  const started = performance.now();
  const chosen = engine();
  chosen.writeFile("nitro.ini", page.settings);
  page.report = chosen.request({ request: "check", file: page.settingsName, settings: page.settings });
  renderFindings();
  fillModels();
  try {
    page.exhaust = chosen.request({ request: "exhaust", scenario: carScenario(), file: "car.toml" });
    showError("exhaust-error", null);
    page.topView = drawExhaust(page.exhaust, $("view-above"), $("view-right"), $("effect-list"));
    $("exhaust-warnings").textContent = page.exhaust.warnings.map((warning) => warning.text).join("\n");
  } catch (error) {
    if (!(error instanceof RequestFailed)) throw error;
    showError("exhaust-error", error.message);
  }
  document.body.dataset.redrawMs = (performance.now() - started).toFixed(1);
}

function setSettings(text, name) {
  page.settings = text;
  page.settingsName = name;
  $("settings-text").value = text;
  $("settings-name").textContent = name;
  refresh();
  const slot = slotOfCar();
  if (slot !== null) $("slot-number").value = slot;
  fillSlotEditor();
}

function setCar(described) {
  const vehicle = described.vehicle;
  $("car-model").value = vehicle.model;
  for (const box of document.querySelectorAll(".extra")) box.checked = vehicle.extras.includes(Number(box.value));
  $("car-episode").value = described.episode;
  $("car-build").value = described.build;
  // The box's single-precision numbers as written: -0.95, not -0.949999988.
  const written = (value) => String(Number(value.toPrecision(7)));
  ["x", "y", "z"].forEach((axis, index) => {
    $(`bounds-min-${axis}`).value = vehicle.boundsMin ? written(vehicle.boundsMin[index]) : "";
    $(`bounds-max-${axis}`).value = vehicle.boundsMax ? written(vehicle.boundsMax[index]) : "";
  });
}

// A key of the chosen slot set in the settings text; the view follows at once.
function editSlot(key, value) {
  const text = withValue(page.settings, `Nitro${chosenSlot()}`, key, value);
  page.settings = text;
  $("settings-text").value = text;
  refresh();
}

// Dragging a custom-slot emitter in the top view moves its x and y.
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
  svg.setPointerCapture(event.pointerId);
  const move = (moved) => {
    const box = svg.getBoundingClientRect();
    const at = page.topView.carAt(moved.clientX - box.left, moved.clientY - box.top);
    editSlot(`x${effect.number}`, at.across.toFixed(2));
    editSlot(`y${effect.number}`, at.along.toFixed(2));
    fillSlotEditor();
  };
  const end = () => {
    svg.removeEventListener("pointermove", move);
    svg.removeEventListener("pointerup", end);
  };
  svg.addEventListener("pointermove", move);
  svg.addEventListener("pointerup", end);
}

function offerDownload(text, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
  link.download = name;
  link.click();
  // Revoked at once, the address can be gone before the browser starts the download.
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// A drive on the engine of its build; the answer names another build when the scenario asks for one.
function playDrive(asked, files) {
  let answer = null;
  for (const build of [$("car-build").value, "nitro", "boostlegacy"]) {
    for (const [name, text] of files) page.engines[build].writeFile(name, text);
    answer = page.engines[build].request(asked);
    if (answer.frames) break;
  }
  page.drive = answer;
  $("timeline").textContent = answer.text;
  drawDrive(answer, $("drive-chart"), $("frame-slider"));
  showFrame(answer, Number($("frame-slider").value), $("frame-readout"), $("gauge-view"),
            $("gauge-notes"));
}

function runDrive(asked, files) {
  try {
    playDrive(asked, files);
    showError("drive-error", null);
  } catch (error) {
    if (!(error instanceof RequestFailed)) throw error;
    showError("drive-error", error.message);
  }
}

async function readFiles(list) {
  return Promise.all([...list].map(async (file) => [file.name, await file.text()]));
}

// A scenario opened with the files it reads: its settings and car become the page's, and its
// drive plays.
async function openScenario(files) {
  const scenario = files.find(([name]) => name.endsWith(".toml"));
  if (!scenario) return;
  const asked = { scenario: scenario[1], file: scenario[0] };
  try {
    for (const build of ["nitro", "boostlegacy"]) {
      for (const [name, text] of files) page.engines[build].writeFile(name, text);
    }
    const described = page.engines.nitro.request({ request: "describe", ...asked });
    setCar(described);
    setSettings(described.settings, "nitro.ini");
    showError("drive-error", null);
  } catch (error) {
    if (!(error instanceof RequestFailed)) throw error;
    showError("drive-error", error.message);
    return;
  }
  runDrive({ request: "drive", ...asked }, files);
}

function wire() {
  $("settings-text").addEventListener("input", () => {
    page.settings = $("settings-text").value;
    refresh();
    fillSlotEditor();
  });
  $("settings-file").addEventListener("change", async () => {
    const [file] = $("settings-file").files;
    if (file) setSettings(await file.text(), file.name);
  });
  $("settings-sample").addEventListener("click", () => setSettings(inlined.sampleSettings, "nitro.ini"));
  const editor = $("settings-text");
  editor.addEventListener("dragover", (event) => event.preventDefault());
  editor.addEventListener("drop", async (event) => {
    event.preventDefault();
    const [file] = event.dataTransfer.files;
    if (file) setSettings(await file.text(), file.name);
  });
  for (const input of document.querySelectorAll("#car-panel input, #car-panel select")) {
    input.addEventListener("change", () => {
      const slot = slotOfCar();
      if (slot !== null) $("slot-number").value = slot;
      refresh();
      fillSlotEditor();
    });
  }
  $("slot-number").addEventListener("change", fillSlotEditor);
  for (const input of document.querySelectorAll("#slot-editor input[data-key]")) {
    input.addEventListener("change", () => editSlot(input.dataset.key, input.value.trim()));
  }
  $("view-above").addEventListener("pointerdown", startDrag);
  $("slot-copy").addEventListener("click", () =>
    navigator.clipboard.writeText(sectionText(page.settings, `Nitro${chosenSlot()}`)));
  $("slot-save").addEventListener("click", () =>
    offerDownload(sectionText(page.settings, `Nitro${chosenSlot()}`), `Nitro${chosenSlot()}.ini`));
  $("settings-save").addEventListener("click", () => offerDownload(page.settings, page.settingsName));
  $("scenario-sample").addEventListener("change", () => {
    const name = $("scenario-sample").value;
    if (name === "") return showBuiltInSample();
    return openScenario([[name, inlined.scenarios[name]], ...Object.entries(inlined.scenarioFiles)]);
  });
  $("scenario-file").addEventListener("change", async () => openScenario(await readFiles($("scenario-file").files)));
  $("frame-slider").addEventListener("input", () =>
    showFrame(page.drive, Number($("frame-slider").value), $("frame-readout"), $("gauge-view"),
              $("gauge-notes")));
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

// The built-in sample drive, its settings and its car.
function showBuiltInSample() {
  const described = page.engines.nitro.request({ request: "describe" });
  page.presetModels = described.presetModels;
  setCar(described);
  setSettings(described.settings, "nitro.ini");
  runDrive({ request: "drive" }, []);
}

// The first view: the built-in sample.
async function start() {
  buildForm();
  page.engines = await loadEngines(inlined.modules);
  wire();
  showBuiltInSample();
  // From the start of the page's loading to its first view.
  document.body.dataset.openMs = performance.now().toFixed(0);
  document.body.dataset.state = "ready";
}

start().catch((error) => {
  document.body.dataset.state = "failed";
  showError("page-error", `The preview could not start: ${error.message}`);
});
