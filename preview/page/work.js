// Nothing of an author's work is lost: every change of the settings file can be undone and redone,
// and the file being edited is kept in the browser's local storage until it is saved, so a reload
// or a closed tab brings it back.
import { bytesOf } from "./engine.js";

const KEPT = "nitro-preview.work";
const TOGETHER_MS = 1500;  // typing this close together undoes as one step
const KEEP_DELAY_MS = 300;

// The states before and after each edit: { bytes, name }.
export class History {
  constructor() {
    this.undone = [];
    this.past = [];
    this.last = { kind: null, at: 0 };
  }

  // Called before an edit with the state it changes; edits of one kind close together (the
  // typing of a moment, the steps of one drag) share one step.
  remember(state, kind) {
    const now = performance.now();
    const together = kind !== null && kind === this.last.kind &&
      (kind !== "typing" || now - this.last.at < TOGETHER_MS);
    this.last = { kind, at: now };
    if (together) return;
    this.past.push(state);
    this.undone = [];
  }

  canUndo() { return this.past.length > 0; }
  canRedo() { return this.undone.length > 0; }

  undo(current) {
    if (!this.canUndo()) return null;
    this.undone.push(current);
    this.last = { kind: null, at: 0 };
    return this.past.pop();
  }

  redo(current) {
    if (!this.canRedo()) return null;
    this.past.push(current);
    this.last = { kind: null, at: 0 };
    return this.undone.pop();
  }
}

function base64Of(bytes) {
  if (bytes.toBase64) return bytes.toBase64();
  const CHUNK = 0x8000;
  let binary = "";
  for (let at = 0; at < bytes.length; at += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(at, at + CHUNK));
  }
  return btoa(binary);
}

export function sameBytes(left, right) {
  return left.length === right.length && left.every((byte, index) => byte === right[index]);
}

// Keeps the file while it holds edits not saved, a moment after the last change (a big file
// takes a while to encode) or when the page is left; forgets it once saved.
let keeping = null;
let unkept = null;
export function keepWork({ bytes, savedBytes, name }) {
  clearTimeout(keeping);
  unkept = () => {
    try {
      if (sameBytes(bytes, savedBytes)) localStorage.removeItem(KEPT);
      else localStorage.setItem(KEPT, JSON.stringify({ bytes: base64Of(bytes), name }));
    } catch {
      // Storage full or refused: the page works on; only a reload would lose the edits.
    }
  };
  keeping = setTimeout(keepNow, KEEP_DELAY_MS);
}

export function keepNow() {
  clearTimeout(keeping);
  unkept?.();
  unkept = null;
}

// The work kept from the last visit, or null; it counts as not saved.
export async function keptWork() {
  try {
    const kept = JSON.parse(localStorage.getItem(KEPT));
    if (!kept) return null;
    return { bytes: await bytesOf(kept.bytes), savedBytes: new Uint8Array(), name: String(kept.name) };
  } catch {
    return null;
  }
}
