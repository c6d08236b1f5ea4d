// The car and the scenario: the car panel's fields (model, extras, episode, build, box), the car as
// a scenario of its own for the plug-in to run, the scenario opened for the drive, and the preset
// models offered in the model list. Owns those fields and the opened scenario; calls the engine
// through the request queue (request_queue.js) to read a scenario.
import { $ } from "./dom.js";
import { request, SETTINGS } from "./request_queue.js";

const SCENARIO_SETTINGS = "scenario-settings.ini";  // a scenario's settings, written by the engine

// The scenario the drive plays: { text, file, files, sample (its name, for a sample), opened (a
// file the author opened) }; null for the built-in drive.
let opened = null;
let presetModels = [];

export function car() {
  const extras = [...document.querySelectorAll(".extra")].filter((box) => box.checked)
    .map((box) => Number(box.value));
  const bounds = (prefix) => ["x", "y", "z"].map((axis) => $(`${prefix}-${axis}`).value.trim());
  return { model: $("car-model").value.trim() || "0x4B5C5320", extras,
           episode: Number($("car-episode").value), build: $("car-build").value,
           boundsMin: bounds("bounds-min"), boundsMax: bounds("bounds-max") };
}

export function build() {
  return $("car-build").value;
}

// The car as a scenario of its own that reads the page's settings as its settings file.
export function carScenario() {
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

// The build is the author's choice: a sample drive keeps it, and only a scenario file the author
// opened may name another.
export function setCar(described, withBuild) {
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

export function openedScenario() {
  return opened;
}

// The scenario as kept for a reload: a sample by its name, a scenario file with its files.
export function keptScenario() {
  if (opened === null) return null;
  return opened.sample ? { sample: opened.sample } : opened;
}

// The car as car() gave it, back in the panel.
export function restoreCar(kept) {
  $("car-model").value = kept.model;
  for (const box of document.querySelectorAll(".extra")) box.checked = kept.extras.includes(Number(box.value));
  $("car-episode").value = kept.episode;
  $("car-build").value = kept.build;
  ["x", "y", "z"].forEach((axis, index) => {
    $(`bounds-min-${axis}`).value = kept.boundsMin[index];
    $(`bounds-max-${axis}`).value = kept.boundsMax[index];
  });
}

export function setOpenedScenario(scenario) {
  opened = scenario;
}

// A scenario's title, car and settings (bytes), from its text and the files it reads; the built-in
// sample's without a text. A scenario that names the settings file and brings none reads `settings`.
export async function describe(asked, files, settings) {
  const { answer, files: read } = await request(build(), settings,
                                                { request: "describe", out: SCENARIO_SETTINGS, ...asked },
                                                { write: files, read: [SCENARIO_SETTINGS] });
  presetModels = answer.presetModels;
  return { ...answer, settings: read[SCENARIO_SETTINGS] };
}

// The models to choose from: the preset table's, by hash, and the custom slots' by name.
export function fillModels(slots) {
  const slotModels = slots.map((slot) => String(slot.model.value));
  const models = [...new Set([...slotModels, ...presetModels])];
  $("models").replaceChildren(...models.map((model) => {
    const option = document.createElement("option");
    option.value = model;
    return option;
  }));
}
