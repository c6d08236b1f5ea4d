// The author's work kept for a reload: the settings file (as edited and as last saved), the car,
// the custom slot and the scenario, in the tab's own session storage, so a reload brings this tab's
// work back and no tab ever replaces another's. Owns the stored copy; calls the engine's base64
// decoding (engine.js) and nothing else of the page.
import { bytesOf } from "./engine.js";
import { sameBytes } from "./edit_history.js";

const KEPT = "nitro-preview.work";
const KEEP_DELAY_MS = 300;

function base64Of(bytes) {
  if (bytes.toBase64) return bytes.toBase64();
  const CHUNK = 0x8000;
  let binary = "";
  for (let at = 0; at < bytes.length; at += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(at, at + CHUNK));
  }
  return btoa(binary);
}

// The work as stored: the scenario's files and the saved bytes take room, so a copy without them
// is kept when the whole does not fit (the file then counts as not saved).
function stored({ bytes, savedBytes, name, car, slot, scenario }, whole) {
  const saved = sameBytes(bytes, savedBytes);
  return JSON.stringify({
    bytes: base64Of(bytes), name, car, slot, saved,
    savedBytes: whole && !saved ? base64Of(savedBytes) : null,
    scenario: !whole || scenario === null ? null
      : { ...scenario, files: scenario.files?.map(([file, content]) => [file, base64Of(content)]) ?? null },
  });
}

// Keeps `work()` (the work as it stands: { bytes, savedBytes, name, car, slot, scenario }) a
// moment after the last change (a big file takes a while to encode) or when the page is left.
let keeping = null;
let unkept = null;
export function keepWork(work) {
  clearTimeout(keeping);
  unkept = () => {
    const now = work();
    for (const whole of [true, false]) {
      try {
        sessionStorage.setItem(KEPT, stored(now, whole));
        return;
      } catch {
        // Storage full or refused: try the smaller copy; without either only a reload loses the work.
      }
    }
  };
  keeping = setTimeout(keepNow, KEEP_DELAY_MS);
}

export function keepNow() {
  clearTimeout(keeping);
  unkept?.();
  unkept = null;
}

// This tab's work kept before its reload, or null.
export async function keptWork() {
  try {
    const kept = JSON.parse(sessionStorage.getItem(KEPT));
    if (!kept) return null;
    const bytes = await bytesOf(kept.bytes);
    const savedBytes = kept.saved ? bytes : kept.savedBytes === null ? new Uint8Array() : await bytesOf(kept.savedBytes);
    const files = kept.scenario?.files &&
      await Promise.all(kept.scenario.files.map(async ([file, content]) => [file, await bytesOf(content)]));
    const scenario = kept.scenario === null ? null : { ...kept.scenario, files: files ?? null };
    return { bytes, savedBytes, name: String(kept.name), car: kept.car, slot: kept.slot, scenario };
  } catch {
    return null;
  }
}
