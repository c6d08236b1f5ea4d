// Builds nitro-preview.html: one file that opens from the file system with no network. The page's
// script and its workers' script (with the WASI shim) are bundled by esbuild, and both scripts,
// the style, both builds' WebAssembly modules (base64) and the samples (the sample settings, the
// sample scenarios and the files they read) are inlined into page/page.html.
//
//   node build-page.mjs OUTPUT.html NITRO.wasm BOOSTLEGACY.wasm SOURCE_DIR NODE_MODULES
// NODE_MODULES: the folder the npm packages of package-lock.json are installed in.
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const [output, nitroModule, legacyModule, sourceDir, nodeModules] = process.argv.slice(2);
if (!nodeModules) {
  console.error("usage: node build-page.mjs OUTPUT.html NITRO.wasm BOOSTLEGACY.wasm SOURCE_DIR " +
                "NODE_MODULES");
  process.exit(2);
}
const { build } = createRequire(join(resolve(nodeModules), "/"))("esbuild");
const here = dirname(fileURLToPath(import.meta.url));
const text = (path) => readFileSync(path, "utf8");

function filesEndingIn(folder, ending) {
  return Object.fromEntries(readdirSync(folder).filter((name) => name.endsWith(ending)).sort()
    .map((name) => [name, text(join(folder, name))]));
}

const scenarios = join(sourceDir, "simulator", "scenarios");
const data = {
  modules: {
    nitro: readFileSync(nitroModule).toString("base64"),
    boostlegacy: readFileSync(legacyModule).toString("base64"),
  },
  sampleSettings: text(join(sourceDir, "config", "nitro.ini")),
  scenarios: filesEndingIn(scenarios, ".toml"),
  scenarioFiles: filesEndingIn(scenarios, ".ini"),
};

const bundle = async (entry) => (await build({
  entryPoints: [join(here, "page", entry)],
  bundle: true,
  format: "iife",
  minify: true,
  write: false,
  nodePaths: [nodeModules],
  logLevel: "error",
})).outputFiles[0].text;
const script = await bundle("main.js");
const worker = await bundle("engine_worker.js");  // run from a blob by the page (engine_lanes.js)

// Nothing inlined may end the element that holds it.
const inline = (content) => content.replaceAll("</", "<\\/");
const page = text(join(here, "page", "page.html"))
  .replace("/*STYLE*/", () => text(join(here, "page", "page.css")))
  .replace("/*DATA*/", () => inline(JSON.stringify(data)))
  .replace("/*WORKER*/", () => inline(worker))
  .replace("/*SCRIPT*/", () => inline(script));
writeFileSync(output, page);
