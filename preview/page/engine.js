// The plug-in's code in the page: one WebAssembly module per build (preview/page_api.cpp), each
// run with its files in one folder in memory through the WASI shim. A request is a JSON object,
// its answer another. A thrown C++ exception ends the call (preview/stop_on_throw.cpp): the
// request then fails with the exception's message, and the next request gets a fresh instance.
import { ConsoleStdout, File, OpenFile, PreopenDirectory, WASI } from "@bjorn3/browser_wasi_shim";

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export class RequestFailed extends Error {}

class Engine {
  constructor(module) {
    this.module = module;
    this.files = new Map();  // the module's folder: name to File
    this.instance = null;
    this.log = [];  // what the module wrote to stderr, for the message of a failure
  }

  // Puts `text` into the folder as `name`, for the plug-in and the scenarios to read.
  writeFile(name, text) {
    this.files.set(name, new File(encoder.encode(text)));
  }

  start() {
    this.log = [];
    const output = (line) => this.log.push(line);
    const wasi = new WASI([], [], [
      new OpenFile(new File([])),
      ConsoleStdout.lineBuffered(output),
      ConsoleStdout.lineBuffered(output),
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
    if (this.instance === null) this.start();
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

function bytesOf(base64) {
  return Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
}

// The two builds' engines, from the modules inlined in the page as base64.
export async function loadEngines(inlined) {
  const engines = {};
  for (const [build, base64] of Object.entries(inlined)) {
    engines[build] = new Engine(await WebAssembly.compile(bytesOf(base64)));
  }
  return engines;
}
