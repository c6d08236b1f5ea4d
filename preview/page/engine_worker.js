// A worker that runs the plug-in's code for the page (engine.js), so that long work (a big file
// checked, a whole drive) never holds up the page. It keeps one engine per build; each message
// writes files into that engine's folder, asks its requests in turn and sends back each answer
// (or why it failed) and the files asked for. Owns the worker's engines; calls engine.js only.
import { Engine, RequestFailed } from "./engine.js";

const engines = new Map();

self.onmessage = ({ data }) => {
  const { id, build, module, write, asks, read } = data;
  if (module) engines.set(build, new Engine(module));
  const engine = engines.get(build);
  for (const [name, bytes] of write) engine.writeFile(name, bytes);
  const answers = asks.map((asked) => {
    try {
      return { answer: engine.request(asked) };
    } catch (error) {
      return { failed: error instanceof RequestFailed, message: error.message };
    }
  });
  const files = Object.fromEntries(read.map((name) => [name, engine.readFile(name)?.slice() ?? null]));
  self.postMessage({ id, answers, files });
};
