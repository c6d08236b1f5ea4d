// The settings editor and its history: the file's bytes (as they will be saved and as last
// saved), the plug-in reader's layout of them, the checker's report, the text, the findings, the
// custom slot's fields, undo and redo. Every edit is made by the plug-in's reader in the bytes and
// followed by everything that depends on them. Owns the file and its history; calls the car
// (car.js), the views (views.js: what they draw, the car's slot, the note that the page is busy),
// the kept work (kept_work.js) and the engine through the request queue (request_queue.js).
import { $, markStale } from "./dom.js";
import { History, sameBytes } from "./edit_history.js";
import { keepWork } from "./kept_work.js";
import { build, car, fillModels, keptScenario } from "./car.js";
import { exhaustAsk, saysBusy, scheduleDrive, showExhaust, slotOfCar } from "./views.js";
import { request, requestAll, SETTINGS } from "./request_queue.js";

const SECTION_OUT = "section.ini";  // a section to save, written by the engine
const LISTED_FINDINGS = 500;        // more would only slow the page; the gutter marks every one

const history = new History();
const file = {
  bytes: new Uint8Array(),       // the settings file as it will be saved
  savedBytes: new Uint8Array(),  // as it was opened or last saved
  name: "nitro.ini",
  layout: null,  // the plug-in reader's answer for the bytes
  report: null,  // the checker's
};

export function chosenSlot() {
  return Number($("slot-number").value);
}

export function edited() {
  return !sameBytes(file.bytes, file.savedBytes);
}

// The work as it stands: the file ({ bytes, savedBytes, name }), the car, the slot and the scenario.
export function work() {
  return { bytes: file.bytes, savedBytes: file.savedBytes, name: file.name, car: car(), slot: chosenSlot(),
           scenario: keptScenario() };
}

function keep() {
  keepWork(work);
}

// Said under the text when an edit could not be made as typed; cleared by the next change.
function noteEdit(message) {
  $("edit-note").hidden = message === null;
  $("edit-note").textContent = message ?? "";
}

function ask(asks, options) {
  return requestAll(build(), file.bytes, asks, options);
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
  const warnings = file.report.report.warnings;
  const flagged = new Set(warnings.map((warning) => warning.line));
  const gutter = [];
  for (let line = 1; line <= file.layout.lineCount; line += 1) {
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

export function renderFileState() {
  const layout = file.layout;
  $("settings-name").textContent = file.name;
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
  if (editor.value === file.layout.text || (typed !== null && editor.value !== typed)) return false;
  const { selectionStart, selectionEnd } = editor;
  editor.value = file.layout.text;
  editor.setSelectionRange(selectionStart, selectionEnd);
  return true;
}

// The slot editor shows the chosen slot's keys as the plug-in's reader reaches them.
function fillSlotEditor() {
  const section = `Nitro${chosenSlot()}`;
  const read = new Map(file.layout.keys.filter((key) => key.read && key.section === section && key.field !== null)
    .map((key) => [key.field, key]));
  const findings = file.report.report.warnings;
  const notes = [];
  for (const input of document.querySelectorAll("#slot-editor input[data-key]")) {
    const key = read.get(input.dataset.key);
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

function showReport(report) {
  if (report instanceof Error) throw report;
  file.report = report;
  renderFindings();
  fillModels(report.report.slots);
  fillSlotEditor();
}

// What follows the settings and the car: the checker's report and the exhaust view.
function followers() {
  return [{ request: "check", path: SETTINGS, file: file.name }, exhaustAsk()];
}

// A change whose answers never came (its worker failed): the views say they are out of date.
function followersLost(error) {
  for (const view of ["exhaust-views", "drive-views"]) {
    markStale(view, `Out of date: the page could not follow the latest change (${error.message}).`);
  }
}

function showFollowers([report, exhaust]) {
  showReport(report);
  showExhaust(exhaust);
  scheduleDrive(file.bytes);
}

// ---- Changing the settings ----

// The chosen slot's section and the slot editor's fields, which the reader's answer names its
// keys by.
function slotNames() {
  const fields = [...document.querySelectorAll("#slot-editor input[data-key]")].map((input) => input.dataset.key);
  return { sections: [`Nitro${chosenSlot()}`], fields };
}

function readAsk() {
  return { request: "read", path: SETTINGS, ...slotNames() };
}

// The file's state and its text as now read; the work is kept for a reload. Whether the text had
// to be put back to what the bytes say.
function showSettings(typed = null) {
  const putBack = showText(typed);
  renderFileState();
  keep();
  return putBack;
}

// The one call after any change of the settings or the car not made by an edit (a file opened, an
// undo, the car changed): the reader's view of the bytes and everything that follows them. A
// file's findings come first: for a big file the exhaust view takes as long again.
export async function followChange(started = performance.now()) {
  const [check] = followers();
  const pending = saysBusy(file.name);
  try {
    const { answers: [layout, report] } = await ask([readAsk(), check]);
    if (layout instanceof Error) throw layout;
    file.layout = layout;
    noteEdit(null);
    showSettings();
    showReport(report);
    document.body.dataset.checkedMs = (performance.now() - started).toFixed(0);
    await followExhaust();
  } catch (error) {
    followersLost(error);
    throw error;
  } finally {
    pending();
  }
  scheduleDrive(file.bytes);
}

// The exhaust views drawn afresh for the file and the car as they are.
export async function followExhaust() {
  showExhaust((await ask([exhaustAsk()])).answers[0]);
}

// An edit that changed no byte: the text and the slot's fields show the file as it is again.
// Whether the text had to be put back.
function putBack(typed) {
  fillSlotEditor();
  return showSettings(typed);
}

// An edit made by the plug-in's reader in the file's bytes (`asked`: a setValue or replaceText
// request), in one trip with what follows it; `kind` names edits that undo together (the typing
// of a moment, one drag).
async function editSettings(asked, kind, typed = null) {
  const edit = { ...asked, path: SETTINGS, ...slotNames() };
  const pending = saysBusy(file.name);
  let answered;
  try {
    answered = await ask([edit, ...followers()], { read: [SETTINGS] });
  } catch (error) {
    pending();
    putBack(typed);
    followersLost(error);
    throw error;
  }
  pending();
  const { answers: [layout, ...following], files } = answered;
  if (layout instanceof Error) {
    putBack(typed);
    noteEdit(`This edit could not be made (${layout.message}); the text shows the file as it is.`);
    return;
  }
  const bytes = files[SETTINGS];
  if (sameBytes(bytes, file.bytes)) {
    if (putBack(typed)) {
      noteEdit(`What was typed is written in this file's encoding (${file.layout.encoding}) as the bytes ` +
               "already there; the text shows the file as it is.");
    }
    return;
  }
  noteEdit(null);
  history.remember({ bytes: file.bytes, name: file.name }, kind);
  file.bytes = bytes;
  file.layout = layout;
  showSettings(typed);
  showFollowers(following);
}

// Keys of the chosen slot set in the settings file ({ key: value }); the views follow at once.
export function editSlot(values, kind = null) {
  return editSettings({ request: "setValue", section: `Nitro${chosenSlot()}`,
                        values: Object.entries(values).map(([key, value]) => ({ key, value })) }, kind);
}

function isLowSurrogate(text, at) {
  const unit = text.charCodeAt(at);
  return unit >= 0xdc00 && unit <= 0xdfff;
}

// The text as typed, spliced into the bytes where it differs from the text before: the stretch
// that differs in whole characters, never half of a pair of UTF-16 units (an emoji typed over
// another that starts with the same unit replaces all of it).
export async function textTyped() {
  const before = file.layout.text;
  const after = $("settings-text").value;
  if (before === after) return;
  let start = 0;
  while (start < before.length && start < after.length && before[start] === after[start]) start += 1;
  if (start > 0 && (isLowSurrogate(before, start) || isLowSurrogate(after, start))) start -= 1;
  let tail = 0;
  while (tail < before.length - start && tail < after.length - start &&
         before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail += 1;
  if (tail > 0 && isLowSurrogate(before, before.length - tail)) tail -= 1;
  await editSettings({ request: "replaceText", from: start, to: before.length - tail,
                       text: after.slice(start, after.length - tail) }, "typing", after);
}

// The file to start with, before the page's first view. Work kept with edits not saved can be
// undone back to the file as it was saved.
export function startWith(bytes, savedBytes, name) {
  Object.assign(file, { bytes, savedBytes, name });
  if (edited() && savedBytes.length > 0) history.remember({ bytes: savedBytes, name }, null);
}

// Whether the file in the editor may be replaced by `name`: it holds no edits, or the author agrees.
export function mayReplace(name) {
  return !edited() || confirm(`Replace the edited ${file.name} with ${name}? Your edits are not saved.`);
}

// A new file in the editor; with edits not saved, only once the author agrees.
export async function openSettings(bytes, name) {
  if (!mayReplace(name)) return false;
  await replaceSettings(bytes, name);
  return true;
}

// A new file in the editor, the author asked already.
export async function replaceSettings(bytes, name) {
  const started = performance.now();
  history.remember({ bytes: file.bytes, name: file.name }, null);
  $("work-restored").hidden = true;
  file.bytes = bytes;
  file.savedBytes = bytes;
  file.name = name;
  await followChange(started);
  await followCarSlot();
  document.body.dataset.openFileMs = (performance.now() - started).toFixed(0);
}

// The slot editor turns to the slot of the car's model when the settings have one.
export async function followCarSlot() {
  const slot = slotOfCar();
  if (slot !== null && slot !== chosenSlot()) await slotChosen(slot);
}

export async function slotChosen(slot) {
  $("slot-number").value = slot;
  file.layout = (await request(build(), file.bytes, readAsk())).answer;
  fillSlotEditor();
  keep();
}

async function restore(state) {
  file.bytes = state.bytes;
  file.name = state.name;
  await followChange();
}

export async function undo() {
  const state = history.undo({ bytes: file.bytes, name: file.name });
  if (state) await restore(state);
}

export async function redo() {
  const state = history.redo({ bytes: file.bytes, name: file.name });
  if (state) await restore(state);
}

// The chosen slot's section as a file of its own: its bytes, and its text.
export async function sectionFile() {
  const { answer, files } = await request(build(), file.bytes,
                                          { request: "section", path: SETTINGS, section: `Nitro${chosenSlot()}`,
                                            out: SECTION_OUT }, { read: [SECTION_OUT] });
  return { bytes: files[SECTION_OUT], text: answer.text };
}

// `bytes` were written to a file named `name`.
export function markSaved(bytes, name) {
  file.savedBytes = bytes;
  file.name = name;
  renderFileState();
  keep();
}
