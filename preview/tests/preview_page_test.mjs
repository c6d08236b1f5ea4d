// The preview page in Debian's Chromium, headless, opened from the file system as a user opens it,
// with every request that is not for a file refused. It reads what the page drew (the SVG's
// points, arrows and gauge fill, the saved bytes) and compares it with what nitro-sim and
// nitro-check of this same build tree print:
//   - the sample drive's timeline is nitro-sim's; the gauge's fill is drawn where and as high as
//     the DrawSpriteUV call of nitro-sim's trace puts it;
//   - each scenario car's emitters are nitro-sim's exhaust list, in both builds, and the drawn
//     points and arrows sit where its offsets and rotations put them, in both views;
//   - a slot's point dragged in the view lands in the file where the pointer left it, and one
//     undo takes the whole drag back;
//   - UTF-16, Windows-1252, UTF-8 and CR-only files edited by one value and saved differ from
//     the original in that value's bytes only;
//   - an edit of the settings changes the drive as it changes nitro-sim's with the same text;
//   - choosing a sample asks before it replaces edited settings, and declining leaves everything
//     as it was; each tab's work (file, car, slot) survives its own reload, and a save that was
//     cancelled leaves the edits kept and not saved;
//   - an emoji typed over another, a key added to a file with mixed line ends, and a save right
//     after an edit land in the saved bytes as written;
//   - a worker made to fail is said, replaced, and the next edit goes through;
//   - a broken file shows the checker's findings, the views say they are out of date, and the
//     page goes on working;
//   - the slot editor turns to the custom slot the plug-in used, the car named by name or hash;
//   - the car's box takes the numbers nitro-sim takes in a scenario file, and no others;
//   - a big file being worked on says so over the views of the file before it;
//   - at 1366×768 the slot's fields and the view from above share the first screen, and the page
//     never scrolls sideways down to 1024 px;
//   - in the light and the dark theme axe-core finds no serious or critical violation, and the
//     views' lines and words stand out from their ground as WCAG AA asks.
// It writes a screenshot at 1366×768 and its figures (first view in a fresh browser, redraw after
// an edit and drag steps until painted, 2 MB files opened and typed in) into the output folder;
// they are measured, not asserted.
//
//   node preview_page_test.mjs PAGE NODE_MODULES NITRO_SIM NITRO_CHECK SOURCE_DIR OUTPUT_DIR
import assert from "node:assert/strict";
import { execFile, execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";

const [pagePath, nodeModules, nitroSim, nitroCheck, sourceDir, outputDir] = process.argv.slice(2);
const packages = createRequire(join(resolve(nodeModules), "/"));
const { chromium } = packages("playwright-core");
const axeSource = packages("axe-core").source;
const scenarios = join(sourceDir, "simulator", "scenarios");
mkdirSync(outputDir, { recursive: true });

const failures = [];
async function check(name, body) {
  try {
    await body();
    console.log(`ok: ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAILED: ${name}\n${error.stack}`);
  }
}

const simulatorRun = { encoding: "utf8", env: { ...process.env, NO_COLOR: "1" } };
function simulate(args) {
  return execFileSync(nitroSim, args, simulatorRun);
}

function checkerJson(file) {
  const run = spawnSync(nitroCheck, ["--json", file], { encoding: "utf8" });
  return { status: run.status, report: JSON.parse(run.stdout) };
}

// nitro-sim's exhaust list for a scenario and build: each line and its offset and rotation.
async function simulatorEmitters(scenario, build) {
  const folder = join(outputDir, `nitro-sim-${build}-${scenario}`);
  await promisify(execFile)(nitroSim, ["-q", "-s", join(scenarios, scenario), "--build", build, "--out", folder], simulatorRun);
  return readFileSync(join(folder, "exhaust.txt"), "utf8").trimEnd().split("\n").map((line) => {
    const numbers = (name) => /\(([^)]*)\)/.exec(line.slice(line.indexOf(name)))[1].split(",").map(Number);
    return { line, offset: numbers(" at "), rotation: numbers(" turned ") };
  });
}

// The way an effect points: the car's rear (-y) turned about x, then y, then z (degrees).
function direction([rx, ry, rz]) {
  const [a, b, c] = [rx, ry, rz].map((degrees) => (degrees * Math.PI) / 180);
  let [x, y, z] = [0, -Math.cos(a), -Math.sin(a)];
  [x, z] = [x * Math.cos(b) + z * Math.sin(b), -x * Math.sin(b) + z * Math.cos(b)];
  [x, y] = [x * Math.cos(c) - y * Math.sin(c), x * Math.sin(c) + y * Math.cos(c)];
  return [x, y, z];
}

// A browser with a profile of its own, so nothing compiled or stored before reaches it, that
// refuses every request that is not for a file (kept in `network`).
const network = [];
async function freshBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "nitro-preview-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    acceptDownloads: true,
    viewport: { width: 1366, height: 768 },
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  await context.route("**/*", (route) => {
    const url = route.request().url();
    if (url.startsWith("file:")) return route.continue();
    network.push(url);
    return route.abort();
  });
  // The browser's own file saving is left out, so "Save the file" downloads; a check that needs
  // it puts in a stand-in (savePicker).
  await context.addInitScript(() => { window.showSaveFilePicker = undefined; });
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, page: context.pages()[0] ?? await context.newPage(), close };
}

const { context, page, close } = await freshBrowser();
const pageErrors = [];
page.on("pageerror", (error) => pageErrors.push(error.message));
// Questions the page asks: answered yes unless a check says otherwise; each is kept.
const dialogs = [];
let answerYes = true;
page.on("dialog", async (dialog) => {
  dialogs.push(dialog.message());
  if (answerYes || dialog.type() === "beforeunload") await dialog.accept();
  else await dialog.dismiss();
});

const texts = (selector) => page.$$eval(selector, (nodes) => nodes.map((node) => node.textContent));
const attribute = (selector, name) => page.getAttribute(selector, name);

// Once `holds` (run in the page) is true in `tab`: asked again whenever an attribute in the page
// changes, where the page says what it is doing, rather than polled each frame as Playwright's
// waitForFunction does, which kept a tenth of a core busy through the long waits on big files.
function until(tab, holds, timeout = 120000) {
  return tab.evaluate(`(${whenTrue})(${holds}, ${timeout})`);
}

function whenTrue(holds, timeout) {
  return new Promise((resolve, reject) => {
    const observer = new MutationObserver(() => {
      if (holds()) stop(resolve);
    });
    const timer = setTimeout(() => stop(() => reject(new Error(`not true within ${timeout} ms: ${holds}`))), timeout);
    const stop = (then) => {
      observer.disconnect();
      clearTimeout(timer);
      then();
    };
    if (holds()) stop(resolve);
    else observer.observe(document.documentElement, { attributes: true, subtree: true });
  });
}

// Every queued change done, the drive included.
const isSettled = () => document.body.dataset.pending === "0" && document.body.dataset.drive === "ready";
const settled = (tab = page, timeout = 120000) => until(tab, isSettled, timeout);
const isReady = () => document.body.dataset.state === "ready";
const settingsText = () => page.inputValue("#settings-text");

// The page opened in `tab`; the time from the start of its loading to its first view painted.
async function openPage(tab = page) {
  await tab.goto(pathToFileURL(pagePath).href);
  await until(tab, () => document.body.dataset.state !== "loading");
  assert.equal(await tab.evaluate(() => document.body.dataset.state), "ready");
  const openMs = Number(await tab.evaluate(() => document.body.dataset.openMs));
  await settled();
  return openMs;
}

// The first view as a user first meets it: a fresh browser, nothing of the page compiled yet.
async function coldOpenMs() {
  const browser = await freshBrowser();
  try {
    await browser.page.goto(pathToFileURL(pagePath).href);
    await until(browser.page, isReady);
    return Number(await browser.page.evaluate(() => document.body.dataset.openMs));
  } finally {
    await browser.close();
  }
}

// The time from the change or pointer move that `action` makes until the page has taken every
// change it queued and painted a frame after that: what a user waits for to see the redraw.
async function untilRepainted(action) {
  await page.evaluate(() => {
    window.repaint = { from: null };
    window.repaint.ms = new Promise((resolve, reject) => {
      window.repaint.painted = resolve;
      setTimeout(() => reject(new Error("not repainted within 120 s")), 120000);
    });
    if (window.repaintWatched) return;
    window.repaintWatched = true;
    for (const type of ["change", "pointermove"]) {
      document.addEventListener(type, (event) => { window.repaint.from ??= event.timeStamp; }, true);
    }
    new MutationObserver(() => {
      const { from } = window.repaint;
      if (document.body.dataset.pending !== "0" || from === null) return;
      requestAnimationFrame(() => setTimeout(() => {
        if (document.body.dataset.pending === "0") window.repaint.painted(performance.now() - from);
      }, 0));
    }).observe(document.body, { attributes: true, attributeFilter: ["data-pending"] });
  });
  await action();
  const ms = await page.evaluate(() => window.repaint.ms);
  return Math.round(ms * 10) / 10;
}

async function chooseSample(name) {
  await page.selectOption("#scenario-sample", name);
  await settled();
}

async function openSettingsFile(name, buffer) {
  await page.setInputFiles("#settings-file", { name, mimeType: "text/plain", buffer });
  await settled();
}

async function setField(id, value) {
  await page.fill(id, value);
  await page.dispatchEvent(id, "change");
  await settled();
}

// A stand-in for the browser's file saving: "write" keeps what is written in window.savedFiles;
// "cancel" is the author closing the chooser.
function savePicker(behaviour) {
  return page.evaluate((how) => {
    window.savedFiles = [];
    window.showSaveFilePicker = async ({ suggestedName }) => {
      if (how === "cancel") throw new DOMException("The user aborted a request.", "AbortError");
      const parts = [];
      return {
        name: suggestedName,
        createWritable: async () => ({
          write: async (data) => { parts.push(...new Uint8Array(data)); },
          close: async () => { window.savedFiles.push(parts); },
        }),
      };
    };
  }, behaviour);
}

async function reloadPage(target = page) {
  await target.reload();
  await until(target, isReady);
  await settled(target);
}

// What the car panel, the slot, the scenario and the views show.
function shownState() {
  return page.evaluate(() => {
    const value = (id) => document.getElementById(id).value;
    return {
      text: value("settings-text"), model: value("car-model"), episode: value("car-episode"), build: value("car-build"),
      box: ["min", "max"].flatMap((end) => ["x", "y", "z"].map((axis) => value(`bounds-${end}-${axis}`))),
      extras: [...document.querySelectorAll(".extra")].map((box) => box.checked),
      slot: value("slot-number"), sample: value("scenario-sample"),
      effects: [...document.querySelectorAll("#effect-list li")].map((item) => item.textContent),
      timeline: document.getElementById("timeline").textContent,
      stale: ["exhaust-views-stale", "drive-views-stale"].map((id) => document.getElementById(id).hidden),
    };
  });
}

async function saveDownload(button, name) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  const saved = join(outputDir, name);
  await download.saveAs(saved);
  return readFileSync(saved);
}

// What a view drew: its box, and each point and arrow, in the SVG's own units.
function drawnView(id) {
  return page.$eval(id, (svg) => {
    const box = svg.querySelector(".box");
    const number = (node, name) => Number(node.getAttribute(name));
    return {
      box: { x: number(box, "x"), y: number(box, "y"), width: number(box, "width"), height: number(box, "height") },
      points: [...svg.querySelectorAll(".emitter")].map((node) => ({
        x: number(node, "cx"), y: number(node, "cy"), labels: node.dataset.labels.split("\n") })),
      arrows: [...svg.querySelectorAll("line.arrow")].map((node) => ({
        x1: number(node, "x1"), y1: number(node, "y1"), x2: number(node, "x2"), y2: number(node, "y2") })),
      rings: [...svg.querySelectorAll("circle.ring")].map((node) => ({ x: number(node, "cx"), y: number(node, "cy") })),
    };
  });
}

const near = (actual, expected, tolerance, what) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not ${expected} ± ${tolerance}`);

// The views' common scale, pixels per metre, from the first view's box and the car's box.
function scaleOf(view, bounds) {
  return view.box.width / (bounds.max[1] - bounds.min[1]);
}

// A point's pixel in a view, from the box drawn for the car (its rear left corner from above,
// its rear top from the side) and the scale: along the car to the right, across it down.
function pixelOf(view, bounds, scale, offset, above) {
  return { x: view.box.x + (offset[1] - bounds.min[1]) * scale,
           y: above ? view.box.y + (offset[0] - bounds.min[0]) * scale
             : view.box.y + (bounds.max[2] - offset[2]) * scale };
}

function boundsOf(scenario) {
  const text = readFileSync(join(scenarios, scenario), "utf8");
  const triple = (name) => new RegExp(`^${name} = \\[([^\\]]*)\\]`, "m").exec(text)[1].split(",").map(Number);
  return { min: triple("bounds_min"), max: triple("bounds_max") };
}

// Every emitter nitro-sim lists is drawn at its offset, with an arrow the way it points (or a
// ring when it points at the viewer), in both views.
async function checkGeometry(scenario, emitters) {
  const bounds = boundsOf(scenario);
  const above = await drawnView("#view-above");
  const right = await drawnView("#view-right");
  const scale = scaleOf(above, bounds);
  near(right.box.width, above.box.width, 1e-6, "the side view's car length");
  near(above.box.height, (bounds.max[0] - bounds.min[0]) * scale, 1e-3, "the car's width from above");
  near(right.box.height, (bounds.max[2] - bounds.min[2]) * scale, 1e-3, "the car's height from the side");
  for (const [view, isAbove] of [[above, true], [right, false]]) {
    for (const emitter of emitters) {
      const label = emitter.line.slice(0, emitter.line.indexOf(":"));
      const expected = pixelOf(view, bounds, scale, emitter.offset, isAbove);
      const drawnHere = view.points.some((candidate) =>
        Math.hypot(candidate.x - expected.x, candidate.y - expected.y) < 0.5);
      assert.ok(drawnHere, `${label} is not drawn at ${JSON.stringify(expected)} ${isAbove ? "from above" : "from the side"}`);
      const [dx, dy, dz] = direction(emitter.rotation);
      const across = isAbove ? dx : -dz;
      const arrow = view.arrows.find((candidate) => Math.hypot(candidate.x1 - expected.x, candidate.y1 - expected.y) < 0.5 &&
        Math.abs((candidate.x2 - candidate.x1) * across - (candidate.y2 - candidate.y1) * dy) < 1e-3 * scale);
      const endOn = Math.hypot(dy, across) < 0.2;
      if (endOn) {
        assert.ok(view.rings.some((ring) => Math.hypot(ring.x - expected.x, ring.y - expected.y) < 0.5),
                  `${label} has no ring though it points at the viewer`);
      } else {
        assert.ok(arrow, `${label} has no arrow along (${dy.toFixed(3)}, ${across.toFixed(3)})`);
        assert.ok((arrow.x2 - arrow.x1) * dy + (arrow.y2 - arrow.y1) * across > 0, `${label}'s arrow points backwards`);
      }
    }
  }
}

const BIG_FILE_BYTES = 2 * 1024 * 1024;
const WAIT_MS = 60000;  // the longest a big file's figures are waited for

// Whether every queued change, the drive included, was done within WAIT_MS.
async function settledInTime() {
  try {
    await settled(page, WAIT_MS);
    return true;
  } catch {
    return false;
  }
}

// A big file checked by nitro-check, then opened in the page (`whileOpening` runs meanwhile),
// checked, drawn and typed in: the times, or null for what took longer than WAIT_MS.
async function bigFileFigures(name, bytes, whileOpening = async () => {}) {
  const file = join(outputDir, name);
  writeFileSync(file, bytes);
  const checked = Date.now();
  // Its report is not kept: on such a file it passes a megabyte, more than a pipe's buffer here.
  const run = spawnSync(nitroCheck, [file], { timeout: WAIT_MS, stdio: "ignore" });
  const figure = { bytes: bytes.length, nitroCheckMs: run.error ? null : Date.now() - checked };
  await page.setInputFiles("#settings-file", { name, mimeType: "text/plain", buffer: bytes });
  await whileOpening();
  if (!(await settledInTime())) return { ...figure, pageDrawnMs: null };
  figure.pageCheckedMs = Number(await page.evaluate(() => document.body.dataset.checkedMs));
  figure.pageDrawnMs = Number(await page.evaluate(() => document.body.dataset.openFileMs));
  // Typing in it: the longest task the page's own thread ran while a key was taken in, checked
  // and drawn (Chromium's own work on a 2 MB text box included).
  await page.focus("#settings-text");
  await page.keyboard.press("Control+Home");
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((task) => task.duration)))
      .observe({ type: "longtask" });
  });
  const typed = Date.now();
  await page.keyboard.type(";");
  figure.typedAndRedrawnMs = (await settledInTime()) ? Date.now() - typed : null;
  figure.longestTaskMs = Math.round(await page.evaluate(() => Math.max(0, ...window.longTasks)));
  return figure;
}

const figures = { pageBytes: statSync(pagePath).size };
try {
  const openTimes = [await openPage()];
  // nitro-sim's exhaust lists, made beside the page's work once its first view is measured.
  const emitterCases = ["nitro", "boostlegacy"].flatMap((build) =>
    ["custom_slot.toml", "limit_boost.toml", "base_game_number.toml"].map((scenario) => {
      const listed = simulatorEmitters(scenario, build);
      listed.catch(() => {});  // a failure is said by its check
      return { build, scenario, listed };
    }));

  await check("the sample drive is nitro-sim's, and the gauge's fill is drawn as nitro-sim's trace draws it", async () => {
    const trace = join(outputDir, "sample.jsonl");
    const simulated = simulate(["--trace", trace]);
    assert.equal(await page.textContent("#timeline"), simulated);
    const calls = readFileSync(trace, "utf8").trimEnd().split("\n").map((line) => JSON.parse(line));
    const emptyAt = Number(/gauge +minimum 0\.0 \(first at frame (\d+)\)/.exec(simulated)[1]);
    for (const frame of [61, 122, 300, emptyAt - 1, emptyAt]) {
      await page.$eval("#frame-slider", (slider, value) => {
        slider.value = value;
        slider.dispatchEvent(new Event("input"));
      }, frame);
      const fill = calls.find((call) => call.frame === frame && call.name === "DrawSpriteUV");
      const drawn = await page.$$eval("#gauge-view .gauge-fill", (rects) => rects.map((rect) =>
        ({ y: Number(rect.getAttribute("y")), height: Number(rect.getAttribute("height")) })));
      // DrawSpriteUV(texture, x, y, width, height, ...): the centre and size as screen fractions.
      const [, , y, , height] = fill.args;
      assert.equal(drawn.length, 1, `frame ${frame}: one fill`);
      near(drawn[0].height / 768, height, 1e-4, `frame ${frame}: the fill's height`);
      near((drawn[0].y + drawn[0].height / 2) / 768, y, 1e-4, `frame ${frame}: the fill's centre`);
    }
  });

  for (const { build, scenario, listed } of emitterCases) {
    await check(`${scenario}, ${build}: nitro-sim's emitters, drawn at their offsets and pointing their way`, async () => {
      await chooseSample(scenario);
      await page.selectOption("#car-build", build);
      await settled();
      const emitters = await listed;
      assert.deepEqual(await texts("#effect-list li"), emitters.map((emitter) => emitter.line));
      if (/bounds_min/.test(readFileSync(join(scenarios, scenario), "utf8"))) await checkGeometry(scenario, emitters);
    });
  }
  await page.selectOption("#car-build", "nitro");
  await settled();

  await check("a slot's point dragged in the view lands in the file where the pointer left it; one undo takes it back", async () => {
    await chooseSample("custom_slot.toml");
    const before = await settingsText();
    const markers = await page.$$("#view-above .emitter");
    let target = null;
    for (const handle of markers) {
      const labels = await handle.evaluate((node) => node.dataset.labels);
      if (labels.includes("1 · custom slot 1")) target = handle;
    }
    assert.ok(target, "no point of the slot's first emitter");
    const start = await target.boundingBox();
    const from = { x: start.x + start.width / 2, y: start.y + start.height / 2 };
    const to = { x: from.x - 30, y: from.y + 24 };
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    figures.dragMs = [];
    for (let step = 1; step <= 6; step += 1) {
      figures.dragMs.push(await untilRepainted(() =>
        page.mouse.move(from.x + ((to.x - from.x) * step) / 6, from.y + ((to.y - from.y) * step) / 6)));
    }
    // Where the pointer is let go, in metres, from the box drawn for the car under it.
    const bounds = boundsOf("custom_slot.toml");
    const dragged = await drawnView("#view-above");
    const onScreen = await page.$eval("#view-above", (svg, point) => {
      const local = new DOMPoint(point.x, point.y).matrixTransform(svg.getScreenCTM().inverse());
      return { x: local.x, y: local.y };
    }, to);
    const draggedScale = scaleOf(dragged, bounds);
    const expected = { x: bounds.min[0] + (onScreen.y - dragged.box.y) / draggedScale,
                       y: bounds.min[1] + (onScreen.x - dragged.box.x) / draggedScale };
    await page.mouse.up();
    await settled();
    const view = await drawnView("#view-above");
    const scale = scaleOf(view, bounds);
    const text = await settingsText();
    const written = (key) => Number(new RegExp(`^${key}=(.*)$`, "m").exec(text.slice(text.indexOf("[Nitro1]")))[1]);
    near(written("x1"), expected.x, 0.006, "x1 after the drag");
    near(written("y1"), expected.y, 0.006, "y1 after the drag");
    const moved = pixelOf(view, bounds, scale, [written("x1"), written("y1"), 0], true);
    assert.ok(view.points.some((point) => Math.hypot(point.x - moved.x, point.y - moved.y) < 0.5),
              "the point is not drawn where the file now puts it");
    await page.click("#settings-text");
    await page.keyboard.press("Control+z");
    await settled();
    assert.equal(await settingsText(), before);
  });

  const sample = readFileSync(join(scenarios, "custom_slot.ini"), "utf8");
  const fileCases = [
    { name: "utf16.ini", lineEnd: "\r\n", encode: (text) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, "utf16le")]) },
    { name: "windows-1252.ini", lineEnd: "\r\n", encode: (text) => Buffer.from(text, "latin1") },
    { name: "utf8.ini", lineEnd: "\n", encode: (text) => Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(text, "utf8")]) },
    { name: "cr-only.ini", lineEnd: "\r", encode: (text) => Buffer.from(text, "latin1") },
  ];
  for (const file of fileCases) {
    await check(`${file.name}: one value edited and saved changes that value's bytes only`, async () => {
      const text = (x1) => `; tuned for the Café build${file.lineEnd}` +
        sample.replace(/\r?\n/g, file.lineEnd).replace(/^x1=.*$/m, `x1=${x1}`);
      await openSettingsFile(file.name, file.encode(text("0.62")));
      assert.equal(await page.textContent("#settings-gutter").then((gutter) => gutter.split("\n").length),
                   text("0.62").split(file.lineEnd).length);
      await page.selectOption("#slot-number", "1");
      await settled();
      assert.equal(await page.inputValue("#slot-x1"), "0.62");
      await setField("#slot-x1", "0.87");
      const saved = await saveDownload("#settings-save", file.name);
      assert.ok(saved.equals(file.encode(text("0.87"))), `saved bytes differ: ${saved.toString("hex").slice(0, 120)}`);
    });
  }

  await check("Windows-1252: the model Café is read, edited and saved as the plug-in reads it", async () => {
    const text = sample.replace(/\r?\n/g, "\r\n").replace(/^Model=.*$/m, "Model=Café");
    await openSettingsFile("cafe.ini", Buffer.from(text, "latin1"));
    await page.selectOption("#slot-number", "1");
    await settled();
    assert.equal(await page.inputValue("#slot-Model"), "Café");
    await setField("#slot-z1", "-0.25");
    const saved = join(outputDir, "cafe.ini");
    writeFileSync(saved, await saveDownload("#settings-save", "cafe.ini"));
    assert.equal(checkerJson(saved).report.slots[0].model.value, "Café");
    // A key the plug-in never reads, named in that code page, is said as written and the drive runs.
    await openSettingsFile("unknown.ini", Buffer.from(`${text}Modèle=1\r\n`, "latin1"));
    assert.match(await page.textContent("#drive-refusal"), /\[Nitro1\] Modèle is never read/);
    assert.equal(await page.isVisible("#drive-views-stale"), false);
  });

  await check("an edit of the settings changes the drive as it changes nitro-sim's", async () => {
    answerYes = true;
    await chooseSample("");
    const folder = join(outputDir, "edited-drive");
    mkdirSync(folder, { recursive: true });
    // The built-in drive with the boost off: nitro-sim reads the same text from a file.
    const builtIn = readFileSync(join(scenarios, "limit_boost.toml"), "utf8");
    const settings = /settings = """\n([\s\S]*?)"""/.exec(builtIn)[1];
    const edited = settings.replace(/^NitroEnabled=.*$/m, "NitroEnabled=0").replace(/^NitroLimit=.*$/m, "NitroLimit=0");
    assert.notEqual(edited, settings);
    writeFileSync(join(folder, "nitro.ini"), edited);
    writeFileSync(join(folder, "drive.toml"), builtIn.replace(/settings = """\n[\s\S]*?"""/, 'settings_file = "nitro.ini"'));
    const before = await page.textContent("#timeline");
    await page.fill("#settings-text", edited);
    await page.dispatchEvent("#settings-text", "input");
    await settled();
    const after = await page.textContent("#timeline");
    assert.notEqual(after, before);
    assert.equal(after, simulate(["-s", join(folder, "drive.toml")]));
  });

  await check("an opened scenario that brings its own nitro.ini drives with the settings in the editor", async () => {
    const folder = join(outputDir, "edited-drive");
    const edited = readFileSync(join(folder, "nitro.ini"));
    const builtIn = readFileSync(join(scenarios, "limit_boost.toml"), "utf8");
    const original = /settings = """\n([\s\S]*?)"""/.exec(builtIn)[1];
    await page.setInputFiles("#scenario-file", [
      { name: "drive.toml", mimeType: "text/plain", buffer: readFileSync(join(folder, "drive.toml")) },
      { name: "nitro.ini", mimeType: "text/plain", buffer: Buffer.from(original) }]);
    await settled();
    assert.equal(await settingsText(), original);
    await page.fill("#settings-text", edited.toString());
    await page.dispatchEvent("#settings-text", "input");
    await settled();
    assert.equal(await page.textContent("#timeline"), simulate(["-s", join(folder, "drive.toml")]));
  });

  await check("choosing a sample asks before it replaces edited settings", async () => {
    const edited = await settingsText();
    dialogs.length = 0;
    answerYes = false;
    await chooseSample("custom_slot.toml");
    assert.equal(dialogs.length, 1);
    assert.match(dialogs[0], /Replace the edited/);
    assert.equal(await settingsText(), edited, "the edits were replaced without a yes");
    answerYes = true;
    await chooseSample("unlimited.toml");
    assert.equal(dialogs.length, 2);
    assert.notEqual(await settingsText(), edited);
  });

  await check("a sample drive keeps the build chosen and drives in it as nitro-sim does", async () => {
    await page.selectOption("#car-build", "boostlegacy");
    await settled();
    await chooseSample("custom_slot.toml");
    await chooseSample("");
    assert.equal(await page.inputValue("#car-build"), "boostlegacy");
    assert.equal(await page.textContent("#timeline"),
                 simulate(["-s", join(scenarios, "limit_boost.toml"), "--build", "boostlegacy"]));
    await page.selectOption("#car-build", "nitro");
    await settled();
  });

  await check("edits survive a reload, and undo and redo step through them", async () => {
    await setField("#slot-x1", "0.33");
    const edited = await settingsText();
    await page.reload();
    await until(page, isReady);
    await settled();
    assert.equal(await settingsText(), edited);
    assert.equal(await page.isVisible("#work-restored"), true);
    await setField("#slot-x1", "0.44");
    await page.click("#undo");
    await settled();
    assert.equal(await settingsText(), edited);
    await page.keyboard.press("Control+y");
    await settled();
    assert.match(await settingsText(), /^x1=0\.44$/m);
  });

  await check("a broken file shows the checker's findings, the views say they are out of date, and the page works on", async () => {
    const broken = join(outputDir, "broken.ini");
    writeFileSync(broken, "[Defaults]\nNitroMaxSpeed=fast\nNitroEnabled=1\n[Nitro1\nEnable=1\n\u0000\u00ff\n");
    await openSettingsFile("broken.ini", readFileSync(broken));
    const expected = checkerJson(broken).report.warnings.map((warning) => `line ${warning.line}: ${warning.message}`);
    assert.deepEqual(await texts("#findings li"), expected);
    // A finding clicked selects its line in the text.
    const line = checkerJson(broken).report.warnings[0].line;
    await page.click("#findings li button");
    const selected = await page.$eval("#settings-text", (editor) =>
      editor.value.slice(editor.selectionStart, editor.selectionEnd));
    assert.equal(selected, readFileSync(broken, "latin1").split("\n")[line - 1]);
    // A box far beyond the host's world: the car cannot run, and the views say so.
    const box = { "min-x": "-500", "min-y": "-2", "min-z": "-0.5", "max-x": "1", "max-y": "2", "max-z": "1" };
    for (const [corner, value] of Object.entries(box)) await page.fill(`#bounds-${corner}`, value);
    await page.dispatchEvent("#bounds-max-z", "change");
    await until(page, () => document.body.dataset.pending === "0", 30000);
    assert.match(await page.textContent("#exhaust-views-stale"), /^Out of date/);
    assert.equal(await page.isVisible("#exhaust-views-stale"), true);
    assert.match(await page.textContent("#drive-views-stale"), /^Out of date/);
    await settled();
    assert.match(await page.textContent("#drive-views-stale"), /^Out of date/);
    await chooseSample("custom_slot.toml");
    assert.equal(await page.isVisible("#exhaust-views-stale"), false);
    assert.ok((await texts("#effect-list li")).length > 0);
  });

  await check("a scenario nitro-sim cannot read shows nitro-sim's message, its file, line and column", async () => {
    for (const [name, text] of [["unclosed.toml", 'title = "broken"\nseconds = [2\n'],
                                ["extras.toml", 'title = "broken"\nseconds = 2\n[vehicle]\nextras = [99]\n']]) {
      const file = join(outputDir, name);
      writeFileSync(file, text);
      const run = spawnSync(nitroSim, ["-q", "-s", file], { encoding: "utf8" });
      const message = run.stderr.trim().replace("nitro-sim: error: ", "").replace(`${outputDir}/`, "");
      assert.match(message, new RegExp(`^${name}:\\d+:\\d+: `));
      await page.setInputFiles("#scenario-file", file);
      await settled();
      assert.equal(await page.textContent("#drive-error"), `The scenario could not be read: ${message}`);
    }
  });

  await check("x1=abc is drawn as the plug-in reads it, 0, with the difference said beside the field", async () => {
    await chooseSample("custom_slot.toml");
    await page.selectOption("#slot-number", "1");
    await settled();
    await setField("#slot-x1", "abc");
    assert.equal(await page.isVisible("#exhaust-views-stale"), false);
    assert.match(await page.textContent("#slot-notes"), /^x1 \(line \d+\): .*abc/m,
                 `findings: ${(await texts("#findings li")).join(" | ")}`);
    const bounds = boundsOf("custom_slot.toml");
    const view = await drawnView("#view-above");
    const y1 = Number(await page.inputValue("#slot-y1"));
    const z1 = Number(await page.inputValue("#slot-z1"));
    const atZero = pixelOf(view, bounds, scaleOf(view, bounds), [0, y1, z1], true);
    assert.ok(view.points.some((point) => Math.hypot(point.x - atZero.x, point.y - atZero.y) < 0.5),
              "no point drawn at x = 0");
  });

  await check("at 1366×768 the slot's fields and the view from above share the first screen; no sideways scroll down to 1024 px", async () => {
    await chooseSample("custom_slot.toml");
    const box = (id) => page.$eval(id, (node) => node.getBoundingClientRect().toJSON());
    const [view, fields] = [await box("#view-above"), await box("#slot-fields")];
    assert.ok(view.top >= 0 && fields.bottom <= 768, `view from ${view.top}, fields to ${fields.bottom}`);
    for (const width of [1366, 1280, 1093, 1024]) {
      await page.setViewportSize({ width, height: 768 });
      const sideways = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.equal(sideways, 0, `${width} px wide`);
    }
    await page.setViewportSize({ width: 1366, height: 768 });
  });

  await check("the slot editor turns to the custom slot the plug-in used on a car named by its hash", async () => {
    await chooseSample("custom_slot.toml");
    // The host's hash of the slot's model, as nitro-sim's trace shows the plug-in asking for it.
    const trace = join(outputDir, "custom_slot.jsonl");
    simulate(["-q", "-s", join(scenarios, "custom_slot.toml"), "--trace", trace]);
    const hashed = readFileSync(trace, "utf8").trimEnd().split("\n").map((line) => JSON.parse(line))
      .find((call) => call.name === "GetModelHashFromName" && call.args[0] === "Turismo");
    await openSettingsFile("slot3.ini", Buffer.from(sample.replace("[Nitro1]", "[Nitro3]")));
    await page.selectOption("#slot-number", "1");
    await settled();
    await setField("#car-model", hashed.answer);
    assert.equal(await page.inputValue("#slot-number"), "3");
    assert.match((await texts("#effect-list li")).join("\n"), /custom slot 3/);
    await chooseSample("");
    await chooseSample("custom_slot.toml");
  });

  await check("the car's box takes the numbers nitro-sim takes in a scenario file, and no others", async () => {
    await chooseSample("custom_slot.toml");
    const scenario = readFileSync(join(scenarios, "custom_slot.toml"), "utf8");
    const original = await page.inputValue("#bounds-min-x");
    writeFileSync(join(outputDir, "custom_slot.ini"), readFileSync(join(scenarios, "custom_slot.ini")));
    for (const typed of ["-0.95", "-95e-2", "-1", ".5", "5.", "00.5", "-.5", "abc", "1, 2"]) {
      const file = join(outputDir, "box-number.toml");
      writeFileSync(file, scenario.replace(/^bounds_min = \[[^,]*/m, `bounds_min = [${typed}`));
      const taken = spawnSync(nitroSim, ["-q", "-s", file]).status === 0;
      await setField("#bounds-min-x", typed);
      assert.equal(!(await page.isVisible("#exhaust-views-stale")), taken,
                   `${typed}: nitro-sim ${taken ? "takes" : "refuses"} it, the page ${taken ? "refuses" : "takes"} it`);
    }
    await setField("#bounds-min-x", original);
    assert.equal(await page.isVisible("#exhaust-views-stale"), false);
  });

  // WCAG's contrast of two colours given as the browser computes them ("rgb(r, g, b)").
  const contrast = (one, other) => {
    const luminance = (colour) => {
      const [red, green, blue] = colour.match(/[\d.]+/g).slice(0, 3).map((part) => {
        const value = Number(part) / 255;
        return value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
    };
    const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
  };
  // What must stand out from what: lines and marks 3:1, words 4.5:1.
  const contrasts = [
    { what: "the speed line", selector: "#drive-chart polyline.speed", property: "stroke", ground: "body", minimum: 3 },
    { what: "the gauge line", selector: "#drive-chart polyline.gauge", property: "stroke", ground: "body", minimum: 3 },
    { what: "the effect list's words", selector: "#effect-list li", property: "color", ground: "body", minimum: 4.5 },
    { what: "a view's labels", selector: "#view-above text.label", property: "fill", ground: "#view-above .view-ground", minimum: 4.5 },
    { what: "a view's arrows", selector: "#view-above line.arrow", property: "stroke", ground: "#view-above .view-ground", minimum: 3 },
    { what: "a view's points", selector: "#view-above .emitter", property: "fill", ground: "#view-above .view-ground", minimum: 3 },
  ];
  for (const colorScheme of ["light", "dark"]) {
    await check(`${colorScheme} theme: axe-core finds no serious or critical violation, and the views' lines and words stand out`, async () => {
      await chooseSample("custom_slot.toml");
      await page.emulateMedia({ colorScheme });
      if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ content: axeSource });
      const violations = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] }))
        .violations.filter((violation) => ["serious", "critical"].includes(violation.impact))
        .map((violation) => `${violation.id}: ${violation.nodes.slice(0, 3).map((node) => node.target.join(" ")).join(", ")}`));
      assert.deepEqual(violations, []);
      for (const { what, selector, property, ground, minimum } of contrasts) {
        const groundColour = await page.$eval(ground, (node) => {
          const style = getComputedStyle(node);
          return node instanceof SVGElement ? style.fill : style.backgroundColor;
        });
        const colours = await page.$$eval(selector, (nodes, name) => nodes.map((node) => getComputedStyle(node)[name]), property);
        assert.ok(colours.length > 0, `no ${what}`);
        for (const colour of colours) {
          assert.ok(contrast(colour, groundColour) >= minimum,
                    `${what}: ${colour} on ${groundColour} is ${contrast(colour, groundColour).toFixed(2)}:1, under ${minimum}:1`);
        }
      }
    });
  }
  await page.emulateMedia({ colorScheme: null });

  await check("declining a scenario's settings leaves everything as it was, the car and the views included", async () => {
    answerYes = true;
    await chooseSample("custom_slot.toml");
    await setField("#slot-x1", "0.41");
    const before = await shownState();
    dialogs.length = 0;
    answerYes = false;
    await chooseSample("limit_boost.toml");
    answerYes = true;
    assert.equal(dialogs.length, 1);
    assert.deepEqual(await shownState(), before);
  });

  const emojiFiles = [
    { name: "emoji-utf8.ini", encode: (text) => Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(text, "utf8")]) },
    { name: "emoji-utf16le.ini", encode: (text) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, "utf16le")]) },
    { name: "emoji-utf16be.ini", encode: (text) => Buffer.concat([Buffer.from([0xfe, 0xff]), Buffer.from(text, "utf16le").swap16()]) },
  ];
  for (const file of emojiFiles) {
    await check(`${file.name}: an emoji typed over one that starts with the same unit lands whole in the bytes`, async () => {
      // U+1F600 and U+1F601 share their first UTF-16 unit.
      const text = (mood) => `; mood ${mood}\r\n${sample.replace(/\r?\n/g, "\r\n")}`;
      await openSettingsFile(file.name, file.encode(text("\u{1F600}")));
      const at = (await settingsText()).indexOf("\u{1F600}");
      await page.focus("#settings-text");
      await page.$eval("#settings-text", (editor, from) => editor.setSelectionRange(from, from + 2), at);
      await page.keyboard.type("\u{1F601}");
      await settled();
      assert.equal(await settingsText(), text("\u{1F601}").replace(/\r\n/g, "\n"));
      assert.equal(await page.isVisible("#page-error"), false);
      const saved = await saveDownload("#settings-save", file.name);
      assert.ok(saved.equals(file.encode(text("\u{1F601}"))), `saved bytes differ: ${saved.toString("hex").slice(0, 80)}`);
    });
  }

  await check("Windows-1252: a character the code page lacks, typed over the ? that stands for it, puts the text back and says so", async () => {
    const text = `; why?\r\n${sample.replace(/\r?\n/g, "\r\n")}`;
    await openSettingsFile("stand-in.ini", Buffer.from(text, "latin1"));
    const at = (await settingsText()).indexOf("?");
    await page.focus("#settings-text");
    await page.$eval("#settings-text", (editor, from) => editor.setSelectionRange(from, from + 1), at);
    await page.keyboard.type("\u6f22");
    await settled();
    assert.equal(await settingsText(), text.replace(/\r\n/g, "\n"));
    assert.match(await page.textContent("#edit-note"), /the text shows the file as it is/);
    assert.equal(await page.isVisible("#settings-edited"), false);
  });

  await check("a key added to a file with mixed line ends keeps every line", async () => {
    // The first line ends in CR, the rest in LF; the key is added after [Nitro1]'s last key,
    // before a blank LF line.
    const lines = [...sample.trimEnd().split(/\r?\n/), "", "[Nitro2]", "Enable=0", ""];
    const lastKey = lines.length - 5;  // rz2=-15
    const bytesOf = (fileLines) => Buffer.from(`${fileLines[0]}\r${fileLines.slice(1).join("\n")}`, "latin1");
    const withKey = [...lines.slice(0, lastKey + 1), "z4=0.25", ...lines.slice(lastKey + 1)];
    await openSettingsFile("mixed.ini", bytesOf(lines));
    await page.selectOption("#slot-number", "1");
    await settled();
    const lineCount = async () => (await page.textContent("#settings-gutter")).split("\n").length;
    assert.equal(await lineCount(), lines.length);
    await setField("#slot-z4", "0.25");
    assert.equal(await lineCount(), lines.length + 1);
    assert.equal(await settingsText(), withKey.join("\n"));
    const saved = await saveDownload("#settings-save", "mixed.ini");
    assert.ok(saved.equals(bytesOf(withKey)), `saved: ${JSON.stringify(saved.toString("latin1"))}`);
  });

  const savesRightAfterAnEdit = [
    { name: "Save the file", button: "#settings-save",
      saved: async () => Buffer.from((await page.evaluate(() => window.savedFiles))[0]) },
    { name: "Save the section", button: "#slot-save", download: "Nitro1.ini" },
  ];
  for (const save of savesRightAfterAnEdit) {
    await check(`${save.name} right after an edit holds the edit`, async () => {
      await openSettingsFile("quick.ini", Buffer.from(sample.replace(/\r?\n/g, "\r\n"), "latin1"));
      await page.selectOption("#slot-number", "1");
      await settled();
      await savePicker("write");
      const editAndSave = page.evaluate((button) => {
        const editor = document.getElementById("settings-text");
        editor.value = editor.value.replace(/^x1=.*$/m, "x1=0.123");
        editor.dispatchEvent(new Event("input"));
        document.querySelector(button).click();
      }, save.button);
      let saved;
      if (save.download) {
        const [download] = await Promise.all([page.waitForEvent("download"), editAndSave]);
        const path = join(outputDir, save.download);
        await download.saveAs(path);
        saved = readFileSync(path);
      } else {
        await editAndSave;
        await settled();
        saved = await save.saved();
      }
      assert.match(saved.toString("latin1"), /^x1=0\.123\r$/m);
      await settled();
      assert.equal(await page.isVisible("#settings-edited"), Boolean(save.download),
                   "the file is marked saved only when it was written");
    });
  }

  await check("a worker made to fail is said, a new one takes its place, and the next edits go through", async () => {
    await openSettingsFile("worker.ini", Buffer.from(sample));
    await page.selectOption("#slot-number", "1");
    await settled();
    const before = await settingsText();
    for (const worker of page.workers()) {
      await worker.evaluate(() => { self.onmessage = () => { throw new Error("made to fail"); }; });
    }
    // The quick worker fails the edit: the text stays the file's, and the views say they did not follow.
    await setField("#slot-x1", "0.71");
    assert.match(await page.textContent("#page-error"), /made to fail.*a new one is started/);
    assert.equal(await settingsText(), before);
    assert.equal(await page.inputValue("#slot-x1"), "0.62");
    assert.equal(await page.isVisible("#exhaust-views-stale"), true);
    // The next edit goes through; the drive's worker fails it and says so.
    await setField("#slot-x1", "0.72");
    assert.equal(await page.isVisible("#page-error"), false);
    assert.match(await settingsText(), /^x1=0\.72$/m);
    assert.equal(await page.isVisible("#exhaust-views-stale"), false);
    assert.match(await page.textContent("#drive-views-stale"), /made to fail.*a new one is started/);
    await setField("#slot-x1", "0.73");
    assert.equal(await page.isVisible("#drive-views-stale"), false);
    assert.equal(await page.textContent("#timeline") !== "", true);
  });

  await check("two tabs keep their own work: each reload brings back its own file, car and slot", async () => {
    const other = await context.newPage();
    other.on("dialog", (dialog) => dialog.accept());
    await other.goto(pathToFileURL(pagePath).href);
    await until(other, isReady);
    const editIn = async (tab, name, x1) => {
      await tab.setInputFiles("#settings-file", { name, mimeType: "text/plain", buffer: Buffer.from(sample) });
      await until(tab, () => document.body.dataset.pending === "0");
      await tab.selectOption("#slot-number", "1");
      await tab.fill("#slot-x1", x1);
      await tab.dispatchEvent("#slot-x1", "change");
      await settled(tab);
    };
    await editIn(page, "first.ini", "0.31");
    await page.selectOption("#car-episode", "2");
    await page.fill("#car-model", "Turismo");
    await page.dispatchEvent("#car-model", "change");
    await settled();
    await page.selectOption("#slot-number", "2");
    await settled();
    await editIn(other, "second.ini", "0.32");
    const mine = await shownState();
    await reloadPage(other);
    await reloadPage(page);
    assert.deepEqual(await shownState(), mine);
    assert.equal(await page.textContent("#settings-name"), "first.ini");
    assert.match(await other.inputValue("#settings-text"), /^x1=0\.32$/m);
    assert.equal(await other.textContent("#settings-name"), "second.ini");
    // The notice names Undo only when Undo can go back: here to the file as it was opened.
    assert.equal(await page.isVisible("#work-restored"), true);
    assert.equal(await page.isDisabled("#undo"), false);
    assert.match(await page.textContent("#work-restored"), /Undo/);
    await page.click("#undo");
    await settled();
    assert.equal(await settingsText(), sample.replace(/\r\n/g, "\n"));
    await other.close();
  });

  const cancelledSaves = [
    { name: "the file chooser closed", save: async () => {
      await savePicker("cancel");
      await page.click("#settings-save");
    } },
    { name: "the download not saved", save: async () => {
      answerYes = false;
      await Promise.all([page.waitForEvent("download"), page.click("#settings-save")]);
    } },
  ];
  for (const [index, cancelled] of cancelledSaves.entries()) {
    await check(`a save cancelled (${cancelled.name}) leaves the edits kept and not saved`, async () => {
      await setField("#slot-x1", `0.5${index}`);
      const edited = await settingsText();
      await cancelled.save();
      await settled();
      answerYes = true;
      assert.equal(await page.isVisible("#settings-edited"), true);
      await reloadPage();
      assert.equal(await settingsText(), edited);
      assert.equal(await page.isVisible("#settings-edited"), true);
    });
  }

  await check("nothing was asked of the network and no script failed", async () => {
    assert.deepEqual(network, []);
    assert.deepEqual(pageErrors, []);
  });

  // The figures: the first view in four more fresh browsers, edits of a slot's number and the
  // drag steps above until painted, and two files of 2 MB.
  await chooseSample("custom_slot.toml");
  figures.editMs = [];
  for (const value of ["0.67", "0.72", "0.77", "0.82", "0.87"]) {
    figures.editMs.push(await untilRepainted(async () => {
      await page.fill("#slot-x1", value);
      await page.dispatchEvent("#slot-x1", "change");
    }));
    await settled();
  }
  await page.focus("#settings-text");
  await page.$eval("#settings-text", (text) => text.setSelectionRange(0, 0));
  await page.screenshot({ path: join(outputDir, "nitro-preview.png") });
  for (let load = 0; load < 4; load += 1) openTimes.push(await coldOpenMs());
  figures.openMs = openTimes;

  const big = Buffer.from(`${sample}\r\n${"; a long note the plug-in reads as a key of its own, 64 bytes\r\n".repeat(32768)}`, "latin1");
  await check("a big file being worked on says so over the text and the views of the file before it", async () => {
    figures.bigFile = await bigFileFigures("big.ini", big, async () => {
      const note = /^Working on big\.ini/;
      await until(page, () => !document.getElementById("settings-busy").hidden, 60000);
      assert.match(await page.textContent("#exhaust-views-stale"), note);
      assert.match(await page.textContent("#drive-views-stale"), note);
    });
    assert.equal(await page.isVisible("#settings-busy"), false);
    assert.equal(await page.isVisible("#exhaust-views-stale"), false);
    assert.equal(await page.isVisible("#drive-views-stale"), false);
  });
  // The sample settings repeated, sections and keys, to 2 MB: time is measured for as long as
  // a user might wait, not asserted.
  const sampleSettings = readFileSync(join(sourceDir, "config", "nitro.ini"));
  const repeated = Buffer.concat(Array(Math.ceil(BIG_FILE_BYTES / sampleSettings.length)).fill(sampleSettings));
  figures.repeatedSample = await bigFileFigures("repeated.ini", repeated);
  const median = (values) => [...values].sort((one, other) => one - other)[Math.floor(values.length / 2)];
  figures.medians = { openMs: median(figures.openMs), editMs: median(figures.editMs), dragMs: median(figures.dragMs) };
  writeFileSync(join(outputDir, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log(`figures: ${JSON.stringify(figures)}`);
} finally {
  await close();
}
if (failures.length > 0) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
