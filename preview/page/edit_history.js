// The settings file's undo history: every change of the file, typed, set in a field or dragged, can
// be undone and redone. Owns the states before and after each edit; calls nothing of the page.
const TOGETHER_MS = 1500;  // typing this close together undoes as one step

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

export function sameBytes(left, right) {
  return left.length === right.length && left.every((byte, index) => byte === right[index]);
}
