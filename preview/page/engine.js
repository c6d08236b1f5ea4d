// The plug-in's code: one WebAssembly module per build (preview/page_api.cpp), each run with its
// files in one folder in memory through the WASI shim, inside a worker (engine_worker.js). A request is a
// JSON object, its answer another; files go in and out of the folder as bytes. A thrown C++ exception ends the
// call (preview/stop_on_throw.cpp): the request then fails with the exception's message, and the
// next request gets a fresh instance. A request that runs the plug-in always gets a fresh
// instance, so no state of an earlier run can reach it. Owns the modules and their instances;
// calls nothing of the page.
import { ConsoleStdout, File, OpenFile, PreopenDirectory, WASI } from "@bjorn3/browser_wasi_shim";

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class RequestFailed extends Error {}

const RUNS_PLUGIN = new Set(["exhaust", "drive"]);

export class Engine {
  constructor(module) {
    this.module = module;
    this.files = new Map();  // the module's folder: name to File
    this.instance = null;
  }

  // Puts `content` (bytes, or text stored as UTF-8) into the folder as `name`.
  writeFile(name, content) {
    this.files.set(name, new File(typeof content === "string" ? encoder.encode(content) : content));
  }

  readFile(name) {
    return this.files.get(name)?.data ?? null;
  }

  start() {
    const ignore = () => {};
    const wasi = new WASI([], [], [
      new OpenFile(new File([])),
      ConsoleStdout.lineBuffered(ignore),
      ConsoleStdout.lineBuffered(ignore),
      new PreopenDirectory("/", this.files),
    ], { debug: false });
    let stopped = null;
    const instance = new WebAssembly.Instance(this.module, {
      wasi_snapshot_preview1: wasi.wasiImport,
      page: {
        stopped: (pointer, size) => {
          stopped = decoder.decode(new Uint8Array(instance.exports.memory.buffer, pointer, size));
        },
      },
    });
    wasi.initialize(instance);
    this.instance = instance;
    this.stopped = () => stopped;
  }

  request(asked) {
    if (this.instance === null || RUNS_PLUGIN.has(asked.request)) this.start();
    const exports = this.instance.exports;
    const bytes = encoder.encode(JSON.stringify(asked));
    try {
      const pointer = exports.page_request(bytes.length);
      new Uint8Array(exports.memory.buffer, pointer, bytes.length).set(bytes);
      const answer = exports.page_answer();
      const size = exports.page_answer_size();
      return JSON.parse(decoder.decode(new Uint8Array(exports.memory.buffer, answer, size)));
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError)) throw error;
      const message = this.stopped() ?? `the simulator stopped: ${error.message}`;
      this.instance = null;
      throw new RequestFailed(message);
    }
  }
}

// The page's one base64 decoding (the inlined modules, the work kept in storage), the browser's
// own: Uint8Array.fromBase64 where there is one, else a data: URL read by fetch (a loop over the
// characters takes half a second for both modules).
export async function bytesOf(base64) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
  const response = await fetch(`data:application/octet-stream;base64,${base64}`);
  return new Uint8Array(await response.arrayBuffer());
}

// The builds' modules from the base64 inlined in the page, each compiled when first asked for.
export function compiledModules(inlined) {
  const compiled = new Map();
  return (build) => {
    if (!compiled.has(build)) compiled.set(build, bytesOf(inlined[build]).then((bytes) => WebAssembly.compile(bytes)));
    return compiled.get(build);
  };
}
