// Builds nitro-preview.html: one file that opens from the file system with no network. The page's
// script is bundled with its WASI shim by esbuild, and the script, the style, both builds'
// WebAssembly modules (base64) and the samples (the sample settings, the sample scenarios and the
// files they read) are inlined into page/page.html.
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

const bundled = await build({
  entryPoints: [join(here, "page", "main.js")],
  bundle: true,
  format: "iife",
  minify: true,
  write: false,
  nodePaths: [nodeModules],
  logLevel: "error",
});

// Nothing inlined may end the element that holds it.
const inline = (content) => content.replaceAll("</", "<\\/");
const page = text(join(here, "page", "page.html"))
  .replace("/*STYLE*/", () => text(join(here, "page", "page.css")))
  .replace("/*DATA*/", () => inline(JSON.stringify(data)))
  .replace("/*SCRIPT*/", () => inline(bundled.outputFiles[0].text));
writeFileSync(output, page);
