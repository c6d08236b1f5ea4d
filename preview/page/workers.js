// The page's side of the workers that run the plug-in's code (worker.js): quick requests (reading,
// editing and checking the settings, the exhaust view) go to one, drives to the other, so a drive
// never holds up an edit. Each worker gets a build's compiled module with its first request.
import { compiledModules, RequestFailed } from "./engine.js";

class Lane {
  constructor(source) {
    this.worker = new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
    this.waiting = new Map();
    this.next = 0;
    this.started = new Set();  // the builds whose module this worker has
    this.worker.onmessage = ({ data }) => {
      const resolve = this.waiting.get(data.id);
      this.waiting.delete(data.id);
      const answers = data.answers.map((reply) => ("answer" in reply ? reply.answer
        : reply.failed ? new RequestFailed(reply.message) : new Error(reply.message)));
      resolve({ answers, files: data.files });
    };
  }

  async ask(build, module, asks, write, read) {
    const id = (this.next += 1);
    const first = !this.started.has(build);
    this.started.add(build);
    const answered = new Promise((resolve) => this.waiting.set(id, resolve));
    // Every request waits for the module, so requests leave in the order they were asked.
    const compiled = await module;
    this.worker.postMessage({ id, build, module: first ? compiled : null, write, asks, read });
    return answered;
  }
}

// ask(build, asks, { write: [[name, bytes]], read: [name], long }): requests asked in turn in one
// trip; each answer, or the error that ended it (RequestFailed: the plug-in's code stopped), and
// the files read after them.
export function workers(inlined, source) {
  const modules = compiledModules(inlined);
  const quick = new Lane(source);
  const long = new Lane(source);
  return (build, asks, { write = [], read = [], long: isLong = false } = {}) =>
    (isLong ? long : quick).ask(build, modules(build), asks, write, read);
}
