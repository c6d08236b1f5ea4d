// The preview page in Debian's Chromium, headless, opened from the file system as a user opens it,
// with every request that is not for a file refused. Each check compares the page with what
// nitro-sim and nitro-check print in this same run:
//   - the emitters listed for a scenario's car are nitro-sim's exhaust list, in both builds;
//   - a custom slot's x1 raised by 0.25 moves its point by 0.25 across the car;
//   - the saved [NitroN] section passes nitro-check with no finding;
//   - the sample drive's timeline is nitro-sim's, and the slider shows the gauge empty at the frame
//     nitro-sim names, drawn from the calls of nitro-sim's trace of that frame;
//   - a broken settings file shows the checker's findings and the simulator's refusal, and the
//     page goes on working.
// It also writes a screenshot of the page after the slot's edit and the figures for the README
// (its size, its time to open, the time to redraw after an edit) into the output folder.
//
//   node preview_page_test.mjs PAGE NODE_MODULES NITRO_SIM NITRO_CHECK SOURCE_DIR OUTPUT_DIR
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [pagePath, nodeModules, nitroSim, nitroCheck, sourceDir, outputDir] = process.argv.slice(2);
const { chromium } = createRequire(join(resolve(nodeModules), "/"))("playwright-core");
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

function simulate(args) {
  return execFileSync(nitroSim, args, { encoding: "utf8", env: { ...process.env, NO_COLOR: "1" } });
}

// nitro-sim's exhaust list for a scenario and build.
function simulatorEmitters(scenario, build) {
  const folder = join(outputDir, `nitro-sim-${build}-${scenario}`);
  simulate(["-q", "-s", join(scenarios, scenario), "--build", build, "--out", folder]);
  return readFileSync(join(folder, "exhaust.txt"), "utf8").trimEnd().split("\n");
}

function checkerWarnings(file) {
  const run = spawnSync(nitroCheck, ["--json", file], { encoding: "utf8" });
  return { status: run.status, warnings: JSON.parse(run.stdout).warnings };
}

const profile = mkdtempSync(join(tmpdir(), "nitro-preview-chromium-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: "/usr/bin/chromium",
  headless: true,
  acceptDownloads: true,
  viewport: { width: 1280, height: 900 },
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
const network = [];
await context.route("**/*", (route) => {
  const url = route.request().url();
  if (url.startsWith("file:")) return route.continue();
  network.push(url);
  return route.abort();
});
const page = context.pages()[0] ?? await context.newPage();
const pageErrors = [];
page.on("pageerror", (error) => pageErrors.push(error.message));

const texts = (selector) => page.$$eval(selector, (nodes) => nodes.map((node) => node.textContent));
const readyAgain = () => page.waitForFunction(() => document.body.dataset.state === "ready");

async function openScenario(name) {
  await page.setInputFiles("#scenario-file", [join(scenarios, name), join(scenarios, "custom_slot.ini")]);
  await page.waitForFunction((title) => document.getElementById("timeline").textContent.includes(title),
                              readFileSync(join(scenarios, name), "utf8").match(/^title = "(.*)"/m)[1]);
}

// The top view's point of the emitter labelled `label`, in car coordinates.
async function pointOf(label) {
  return page.$$eval("#view-above .emitter", (markers, wanted) => {
    const marker = markers.find((node) => node.dataset.labels.split("\n").some((line) => line.includes(wanted)));
    return marker ? { along: Number(marker.dataset.along), across: Number(marker.dataset.across) } : null;
  }, label);
}

try {
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForFunction(() => document.body.dataset.state !== "loading", null, { timeout: 120000 });
  assert.equal(await page.evaluate(() => document.body.dataset.state), "ready");
  const openMs = Number(await page.evaluate(() => document.body.dataset.openMs));

  await check("the sample drive is nitro-sim's, and the gauge empties on the frame nitro-sim names", async () => {
    const simulated = simulate([]);
    const timeline = await page.textContent("#timeline");
    assert.equal(timeline, simulated);
    const frame = Number(/gauge +minimum 0\.0 \(first at frame (\d+)\)/.exec(simulated)[1]);
    const gaugeAt = async (number) => {
      await page.$eval("#frame-slider", (slider, value) => {
        slider.value = value;
        slider.dispatchEvent(new Event("input"));
      }, number);
      return Number(await page.getAttribute("#frame-readout", "data-gauge"));
    };
    assert.equal(await gaugeAt(frame), 0);
    assert.ok(await gaugeAt(frame - 1) > 0);
  });

  await check("the gauge is drawn from the calls the host received in that frame", async () => {
    const trace = join(outputDir, "sample.jsonl");
    simulate(["-q", "--trace", trace]);
    const calls = readFileSync(trace, "utf8").trimEnd().split("\n").map((line) => JSON.parse(line));
    for (const frame of [61, 122, 300]) {
      await page.$eval("#frame-slider", (slider, value) => {
        slider.value = value;
        slider.dispatchEvent(new Event("input"));
      }, frame);
      const fill = calls.find((call) => call.frame === frame && call.name === "DrawSpriteUV");
      const notes = await page.textContent("#gauge-notes");
      assert.match(notes, new RegExp(`^DrawSpriteUV NitrousRED, window ${fill.args[6].toFixed(3)} ` +
                                     `to 1\\.000, height ${fill.args[4].toFixed(4)}$`, "m"));
    }
  });

  for (const build of ["nitro", "boostlegacy"]) {
    for (const scenario of ["limit_boost.toml", "custom_slot.toml", "base_game_number.toml"]) {
      await check(`the page lists nitro-sim's emitters for ${scenario}, ${build}`, async () => {
        await openScenario(scenario);
        await page.selectOption("#car-build", build);
        assert.deepEqual(await texts("#effect-list li"), simulatorEmitters(scenario, build));
      });
    }
  }

  let redrawMs = null;
  await check("raising x1 by 0.25 moves the custom slot's point by 0.25 across the car", async () => {
    await openScenario("custom_slot.toml");
    await page.selectOption("#car-build", "nitro");
    const before = await pointOf("1 · custom slot 1");
    assert.ok(before, "no point of the slot's first emitter");
    const x1 = Number(await page.inputValue("#slot-x1"));
    await page.fill("#slot-x1", String(x1 + 0.25));
    await page.dispatchEvent("#slot-x1", "change");
    redrawMs = Number(await page.evaluate(() => document.body.dataset.redrawMs));
    const after = await pointOf("1 · custom slot 1");
    assert.ok(Math.abs(after.across - before.across - 0.25) < 1e-5, `${before.across} to ${after.across}`);
    assert.equal(after.along, before.along);
  });

  await check("the saved section passes nitro-check with no finding", async () => {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#slot-save")]);
    const saved = join(outputDir, "Nitro1.ini");
    await download.saveAs(saved);
    assert.match(readFileSync(saved, "utf8"), /^\[Nitro1\]/);
    const { status, warnings } = checkerWarnings(saved);
    assert.deepEqual(warnings, []);
    assert.equal(status, 0);
    await page.screenshot({ path: join(outputDir, "nitro-preview.png"), fullPage: true });
  });

  await check("a broken settings file shows the checker's findings and no crash", async () => {
    const broken = join(outputDir, "broken.ini");
    writeFileSync(broken, "[Defaults]\nNitroMaxSpeed=fast\nNitroEnabled=1\n[Nitro1\nEnable=1\n\u0000\u00ff\n");
    await page.setInputFiles("#settings-file", broken);
    await page.waitForFunction(() => document.getElementById("settings-name").textContent === "broken.ini");
    const expected = checkerWarnings(broken).warnings.map((warning) => `line ${warning.line}: ${warning.message}`);
    assert.deepEqual(await texts("#findings li"), expected);
    assert.match(await page.textContent("#exhaust-error"), /^nitro\.ini:2: .*NitroMaxSpeed is "fast"/);
    await page.setInputFiles("#settings-file", join(scenarios, "custom_slot.ini"));
    await page.waitForFunction(() => document.getElementById("exhaust-error").hidden);
    assert.ok((await texts("#effect-list li")).length > 0);
    await readyAgain();
  });

  await check("nothing was asked of the network and no script failed", async () => {
    assert.deepEqual(network, []);
    assert.deepEqual(pageErrors, []);
  });

  const figures = { pageBytes: statSync(pagePath).size, openMs, redrawMs };
  writeFileSync(join(outputDir, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log(`page ${(figures.pageBytes / 1048576).toFixed(2)} MiB, opened in ${openMs} ms, ` +
              `redrawn after an edit in ${redrawMs} ms`);
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
if (failures.length > 0) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
