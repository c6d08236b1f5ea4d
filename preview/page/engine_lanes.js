// The page's side of the workers that run the plug-in's code (engine_worker.js): quick requests
// (reading, editing and checking the settings, the exhaust view) go to one, drives to the other, so
// a drive never holds up an edit. Each worker gets a build's compiled module with its first
// request; a worker that fails fails the requests it holds and is replaced by a new one, so no
// request waits for ever. Owns the two workers and the requests waiting on them; calls engine.js
// only.
import { compiledModules, RequestFailed } from "./engine.js";

class Lane {
  constructor(source) {
    this.source = source;
    this.next = 0;
    this.startWorker();
  }

  startWorker() {
    this.worker = new Worker(URL.createObjectURL(new Blob([this.source], { type: "text/javascript" })));
    this.waiting = new Map();
    this.started = new Set();  // the builds whose module this worker has
    this.worker.onmessage = ({ data }) => {
      const { resolve } = this.waiting.get(data.id);
      this.waiting.delete(data.id);
      const answers = data.answers.map((reply) => ("answer" in reply ? reply.answer
        : reply.failed ? new RequestFailed(reply.message) : new Error(reply.message)));
      resolve({ answers, files: data.files });
    };
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.failed(event.message || "it stopped");
    };
    this.worker.onmessageerror = () => this.failed("an answer could not be read");
  }

  failed(why) {
    const waiting = [...this.waiting.values()];
    this.worker.terminate();
    this.startWorker();
    const error = new Error(`the worker running the plug-in failed (${why}); a new one is started`);
    for (const { reject } of waiting) reject(error);
  }

  async ask(build, module, asks, write, read) {
    const id = (this.next += 1);
    const answered = new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
    // Every request waits for the module, so requests leave in the order they were asked.
    const compiled = await module;
    const worker = this.worker;
    const first = !this.started.has(build);
    this.started.add(build);
    if (!this.waiting.has(id)) return answered;  // failed with the worker it was waiting for
    worker.postMessage({ id, build, module: first ? compiled : null, write, asks, read });
    return answered;
  }
}

// ask(build, asks, { write: [[name, bytes]], read: [name], long }): requests asked in turn in one
// trip; each answer, or the error that ended it (RequestFailed: the plug-in's code stopped), and
// the files read after them. A failed worker rejects the trip.
export function workers(inlined, source) {
  const modules = compiledModules(inlined);
  const quick = new Lane(source);
  const long = new Lane(source);
  return (build, asks, { write = [], read = [], long: isLong = false } = {}) =>
    (isLong ? long : quick).ask(build, modules(build), asks, write, read);
}
