// The preview page's wiring: a settings file checked as nitro-check checks it, a car, the exhaust
// emitters the plug-in starts on it, a custom slot's numbers edited by field or by dragging, and a
// drive played through with its timeline and chart. Everything the page shows comes from the
// plug-in's code on the simulated host (engine.js); every change goes through the one queue of
// changes (request_queue.js) and re-runs what depends on it. Owns the page's controls and what
// each one starts, a scenario opened and the first view; calls every page file.
import { RequestFailed } from "./engine.js";
import { $, showError } from "./dom.js";
import { player } from "./drive_view.js";
import { keepNow, keptWork } from "./kept_work.js";
import { sameBytes } from "./edit_history.js";
import { describe, openedScenario, restoreCar, setCar, setOpenedScenario } from "./car.js";
import { showCurrentFrame, startDrag } from "./views.js";
import { queued, startWorkers } from "./request_queue.js";
import {
  chosenSlot, edited, editSlot, followCarSlot, followChange, followExhaust, markSaved, mayReplace, openSettings,
  redo, replaceSettings, sectionFile, slotChosen, startWith, textTyped, undo, work,
} from "./settings_editor.js";

const inlined = JSON.parse(document.getElementById("page-data").textContent);
const SLOT_KEYS = ["Enable", "Model"];
const EMITTER_KEYS = ["Enable", "x", "y", "z", "rx", "ry", "rz"];

startWorkers(inlined.modules, document.getElementById("worker-script").textContent);

function offerDownload(bytes, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  link.download = name;
  link.click();
  // Revoked at once, the address can be gone before the browser starts the download.
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

async function fileBytes(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// "Save the file": written where the author chooses, by the browser's file saving where it has
// one; else offered as a download, which counts as saved only once the author says it was. Its
// turn in the queue of changes comes after every edit made before it. Cancelled, the edits stay
// kept and not saved.
function saveFile() {
  const picking = window.showSaveFilePicker
    ? window.showSaveFilePicker({ suggestedName: work().name }).then((handle) => ({ handle }), (error) => ({ error }))
    : null;
  queued(async () => {
    const { bytes, name } = work();
    if (picking === null) {
      offerDownload(bytes, name);
      if (confirm(`Was ${name} saved? Choose Cancel if the download was cancelled: your edits stay kept here.`)) {
        markSaved(bytes, name);
      }
      return;
    }
    const { handle, error } = await picking;
    if (error?.name === "AbortError") return;
    if (error) throw error;
    const writable = await handle.createWritable();
    await writable.write(bytes);
    await writable.close();
    markSaved(bytes, handle.name);
  });
}

// A sample scenario by its name, with the sample files it may read.
function sampleScenario(name) {
  return { text: inlined.scenarios[name], file: name, files: Object.entries(inlined.scenarioFiles), sample: name };
}

// A scenario and the files it reads: its car becomes the page's and its drive plays. When its
// settings would replace edited ones and the author declines, everything stays as it was.
async function openScenario(scenario) {
  let described;
  try {
    described = await describe(scenario === null ? {} : { scenario: scenario.text, file: scenario.file },
                               scenario?.files ?? [], work().bytes);
    showError("drive-error", null);
  } catch (error) {
    if (!(error instanceof RequestFailed)) throw error;
    showError("drive-error", `The scenario could not be read: ${error.message}`);
    return;
  }
  const replacing = !sameBytes(described.settings, work().bytes);
  if (replacing && !mayReplace(described.settingsName)) {
    $("scenario-sample").value = openedScenario()?.sample ?? "";
    return;
  }
  setOpenedScenario(scenario);
  setCar(described, scenario?.opened === true);
  if (replacing) {
    await replaceSettings(described.settings, described.settingsName);
  } else {
    await followChange();
  }
}

// A scenario file the author chose, with the files it reads.
async function openScenarioFiles(chosen) {
  const files = await Promise.all(chosen.map(async (file) => [file.name, await fileBytes(file)]));
  const found = files.find(([name]) => name.endsWith(".toml"));
  if (!found) return showError("drive-error", "Choose a scenario file (.toml) with the files it reads.");
  return openScenario({ text: new TextDecoder().decode(found[1]), file: found[0], files, opened: true });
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
      await followChange();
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
  $("view-above").addEventListener("pointerdown", (event) => startDrag(event, chosenSlot(), editSlot, followExhaust));
  $("slot-copy").addEventListener("click", () => queued(async () =>
    navigator.clipboard.writeText((await sectionFile()).text)));
  $("slot-save").addEventListener("click", () => queued(async () =>
    offerDownload((await sectionFile()).bytes, `Nitro${chosenSlot()}.ini`)));
  $("settings-save").addEventListener("click", saveFile);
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
    return openScenario(name === "" ? null : sampleScenario(name));
  }));
  $("scenario-file").addEventListener("change", () => {
    const chosen = [...$("scenario-file").files];
    $("scenario-file").value = "";
    queued(() => openScenarioFiles(chosen));
  });
  $("frame-slider").addEventListener("input", showCurrentFrame);
  player($("play"), $("frame-slider"), showCurrentFrame);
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

// The work this tab kept before a reload back: the car, the slot, the scenario and the file.
function restoreWork(kept) {
  restoreCar(kept.car);
  $("slot-number").value = kept.slot;
  const scenario = kept.scenario?.sample ? sampleScenario(kept.scenario.sample) : kept.scenario;
  setOpenedScenario(scenario);
  $("scenario-sample").value = scenario?.sample ?? "";
  startWith(kept.bytes, kept.savedBytes, kept.name);
}

// Said after a reload that brought back edits not saved; it names Undo only when Undo can go back.
function sayRestored() {
  $("work-restored").hidden = !edited();
  $("work-restored").textContent = "Your edits not saved are back; " + ($("undo").disabled
    ? "open a file or start from the sample to leave them."
    : "Undo goes back to the file as it was saved.");
}

// The first view: the built-in sample's car and settings (or the work this tab kept before a
// reload) checked and drawn; the drive fills in after.
async function start() {
  buildForm();
  wire();
  const described = await describe({}, [], new Uint8Array());
  const kept = await keptWork();
  if (kept === null) {
    setCar(described, false);
    startWith(described.settings, described.settings, described.settingsName);
  } else {
    restoreWork(kept);
  }
  await followChange();
  if (kept === null) await followCarSlot();
  sayRestored();
  // From the start of the page's loading to its first view.
  await new Promise((painted) => requestAnimationFrame(() => setTimeout(painted, 0)));
  document.body.dataset.openMs = performance.now().toFixed(0);
  document.body.dataset.state = "ready";
}

queued(start).then(() => {
  if (document.body.dataset.state !== "ready") document.body.dataset.state = "failed";
});
