// Editing one key of a settings text in place: the rest of the file, its notes, its order and its
// line ends stay as they were. Section and key names ignore letter case, as the plug-in's reader
// does; the first section of a name and the first line of a key are the ones edited.

function linesOf(text) {
  const newline = text.includes("\r\n") ? "\r\n" : "\n";
  return { lines: text.split(/\r?\n/), newline };
}

function sectionName(line) {
  const match = /^\s*\[([^\]]*)\]/.exec(line);
  return match ? match[1].trim().toLowerCase() : null;
}

function keyName(line) {
  if (/^\s*;/.test(line)) return null;
  const equals = line.indexOf("=");
  return equals < 0 ? null : line.slice(0, equals).trim().toLowerCase();
}

// The first and one-past-last line of the section's body; none when the file has no such section.
function sectionRange(lines, section) {
  const wanted = section.toLowerCase();
  const header = lines.findIndex((line) => sectionName(line) === wanted);
  if (header < 0) return null;
  let end = header + 1;
  while (end < lines.length && sectionName(lines[end]) === null) end += 1;
  return { header, end };
}

// The value written for the key, as the line has it, or null.
export function valueOf(text, section, key) {
  const { lines } = linesOf(text);
  const range = sectionRange(lines, section);
  if (range === null) return null;
  for (let index = range.header + 1; index < range.end; index += 1) {
    if (keyName(lines[index]) === key.toLowerCase()) {
      const line = lines[index];
      return line.slice(line.indexOf("=") + 1);
    }
  }
  return null;
}

// The text with the key set to `value`: its line rewritten, or a line added after the section's
// last key line, or the section added at the end.
export function withValue(text, section, key, value) {
  const { lines, newline } = linesOf(text);
  const range = sectionRange(lines, section);
  const line = `${key}=${value}`;
  if (range === null) {
    while (lines.length > 0 && lines[lines.length - 1].trim() === "") lines.pop();
    lines.push(`[${section}]`, line, "");
    return lines.join(newline);
  }
  let last = range.header;
  for (let index = range.header + 1; index < range.end; index += 1) {
    if (keyName(lines[index]) === key.toLowerCase()) {
      lines[index] = line;
      return lines.join(newline);
    }
    if (keyName(lines[index]) !== null) last = index;
  }
  lines.splice(last + 1, 0, line);
  return lines.join(newline);
}

// The section as it stands in the file, header included, without the blank lines after it.
export function sectionText(text, section) {
  const { lines, newline } = linesOf(text);
  const range = sectionRange(lines, section);
  if (range === null) return "";
  const body = lines.slice(range.header, range.end);
  while (body.length > 1 && body[body.length - 1].trim() === "") body.pop();
  return body.join(newline) + newline;
}
