// Splicing edits into a settings file's bytes at the places the settings reader reports.
#include "preview/settings_edit.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace preview {
namespace {

using private_profile::ByteRange;
using private_profile::FileLayout;
using private_profile::KeyLayout;
using private_profile::LineLayout;
using private_profile::SectionLayout;

// Files from Windows end their lines with CRLF; a file with no line end yet gets that.
std::string LineEndOf(std::string_view bytes, const FileLayout& layout) {
  const auto ended =
      std::find_if(layout.lines.begin(), layout.lines.end(),
                   [](const LineLayout& line) { return line.end.end > line.end.begin; });
  if (ended == layout.lines.end()) return private_profile::EncodeText(u"\r\n", layout.encoding);
  return std::string(bytes.substr(ended->end.begin, ended->end.end - ended->end.begin));
}

std::string Spliced(std::string_view bytes, ByteRange range, std::string_view replacement) {
  std::string edited(bytes.substr(0, range.begin));
  edited += replacement;
  edited += bytes.substr(range.end);
  return edited;
}

// The section the reader searches for that name; sections.end() when there is none.
std::vector<SectionLayout>::const_iterator ReadSection(const FileLayout& layout,
                                                       std::string_view section) {
  return std::find_if(layout.sections.begin() + 1, layout.sections.end(),
                      [&](const SectionLayout& each) {
                        return each.read && private_profile::SameName(each.name, section);
                      });
}

bool IsBlankLine(const FileLayout& layout, const LineLayout& line) {
  const std::u16string_view content(layout.text.data() + line.firstUnit, line.units);
  return content.find_first_not_of(u" \t\v\f\x1A") == std::u16string_view::npos;
}

std::string Encoded(std::u16string_view text, const FileLayout& layout) {
  return private_profile::EncodeText(text, layout.encoding);
}

// A line added after line `after` (1-based) ends as that line does: a CR ending it never meets an
// LF after it, which the reader would take for one CRLF, losing a line. After a last line with no
// line end, it takes the file's.
std::string WithLineAfter(std::string_view bytes, const FileLayout& layout, int after,
                          const std::string& line) {
  const ByteRange end = layout.lines.at(after - 1).end;
  if (end.end == end.begin) {
    return Spliced(bytes, {end.begin, end.begin}, LineEndOf(bytes, layout) + line);
  }
  return Spliced(bytes, {end.end, end.end},
                 line + std::string(bytes.substr(end.begin, end.end - end.begin)));
}

std::string WithSectionAdded(std::string_view bytes, const FileLayout& layout,
                             std::string_view section, const std::string& keyLine) {
  const std::string lineEnd = LineEndOf(bytes, layout);
  const bool lastLineOpen = layout.lines.back().units > 0;
  std::string added = lastLineOpen ? lineEnd : "";
  const std::u16string header = u"[" + private_profile::DecodeAnsiText(section) + u"]";
  added += Encoded(header, layout) + lineEnd + keyLine + lineEnd;
  const std::size_t end = layout.unitBytes.back();
  return Spliced(bytes, {end, end}, added);
}

// Typed text in the file's encoding, each "\n" written as `lineEnd`; but a line end typed right
// after a CR (`crBefore`) or right before an LF (`lfAfter`) is written as the other kind, as the
// reader would take the two for one CRLF and lose a line.
std::string TypedBytes(std::u16string_view inserted, const FileLayout& layout,
                       const std::string& lineEnd, bool crBefore, bool lfAfter) {
  const std::string cr = Encoded(u"\r", layout);
  const std::string lf = Encoded(u"\n", layout);
  std::vector<std::u16string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(inserted.find(u'\n', start), inserted.size());
    lines.push_back(inserted.substr(start, end - start));
    if (end == inserted.size()) break;
    start = end + 1;
  }
  std::string typed = Encoded(lines.front(), layout);
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const bool first = index == 1 && lines.front().empty();
    const bool last = index == lines.size() - 1 && lines.back().empty();
    if (first && crBefore && lineEnd == lf) {
      typed += cr;
    } else if (last && lfAfter && lineEnd == cr) {
      typed += lf;
    } else {
      typed += lineEnd;
    }
    typed += Encoded(lines[index], layout);
  }
  return typed;
}

}  // namespace

std::u16string EditedText(const FileLayout& layout) {
  std::u16string text;
  text.reserve(layout.text.size());
  for (const LineLayout& line : layout.lines) {
    if (&line != &layout.lines.front()) text += u'\n';
    text.append(layout.text, line.firstUnit, line.units);
  }
  return text;
}

std::string WithValue(std::string_view bytes, std::string_view section, std::string_view key,
                      std::u16string_view value) {
  if (value.find_first_of(u"\r\n") != std::u16string_view::npos) {
    throw std::invalid_argument("a value cannot hold a line end");
  }
  const FileLayout layout = private_profile::LayOut(bytes);
  std::u16string keyLine = private_profile::DecodeAnsiText(key) + u"=";
  keyLine += value;
  const auto header = ReadSection(layout, section);
  if (header == layout.sections.end()) {
    return WithSectionAdded(bytes, layout, section, Encoded(keyLine, layout));
  }
  const std::size_t index = static_cast<std::size_t>(header - layout.sections.begin());
  int lastLine = header->line;
  for (const KeyLayout& each : layout.keys) {
    if (each.section != index) continue;
    lastLine = each.line;
    if (!each.read || !private_profile::SameName(each.key, key)) continue;
    const std::u16string written =
        each.value ? std::u16string(value) : u"=" + std::u16string(value);
    return Spliced(bytes, each.valueBytes, Encoded(written, layout));
  }
  return WithLineAfter(bytes, layout, lastLine, Encoded(keyLine, layout));
}

std::string WithTextReplaced(std::string_view bytes, std::size_t from, std::size_t to,
                             std::u16string_view inserted) {
  const FileLayout layout = private_profile::LayOut(bytes);
  // The byte where a unit of the edited text starts: its line's own unit, or the line's end.
  const auto byteAt = [&layout](std::size_t offset) {
    std::size_t lineStart = 0;
    for (const LineLayout& line : layout.lines) {
      if (offset <= lineStart + line.units) {
        return layout.unitBytes[line.firstUnit + (offset - lineStart)];
      }
      lineStart += line.units + 1;
    }
    return layout.unitBytes.back();
  };
  if (from > to) throw std::invalid_argument("a replaced stretch ends before it starts");
  ByteRange replaced{byteAt(from), byteAt(to)};
  const std::string cr = Encoded(u"\r", layout);
  const std::string lf = Encoded(u"\n", layout);
  const bool crBefore = bytes.substr(0, replaced.begin).ends_with(cr);
  const bool lfAfter = bytes.substr(replaced.end).starts_with(lf);
  std::string replacement =
      TypedBytes(inserted, layout, LineEndOf(bytes, layout), crBefore, lfAfter);
  // Nothing left between a CR and an LF: the CR becomes a CRLF, so both lines stay.
  if (replacement.empty() && crBefore && lfAfter) {
    replaced.begin -= cr.size();
    replacement = cr + lf;
  }
  return Spliced(bytes, replaced, replacement);
}

std::string SectionFile(std::string_view bytes, std::string_view section) {
  const FileLayout layout = private_profile::LayOut(bytes);
  const auto header = ReadSection(layout, section);
  if (header == layout.sections.end()) return {};
  const auto next = header + 1;
  std::size_t last = next == layout.sections.end() ? layout.lines.size() : next->line - 1;
  while (last > static_cast<std::size_t>(header->line) &&
         IsBlankLine(layout, layout.lines[last - 1])) {
    --last;
  }
  const LineLayout& lastLine = layout.lines[last - 1];
  std::string file(bytes.substr(0, layout.unitBytes.front()));  // the byte-order mark
  const std::size_t begin = layout.lines[header->line - 1].content.begin;
  file += bytes.substr(begin, lastLine.end.end - begin);
  if (lastLine.end.end == lastLine.end.begin) file += LineEndOf(bytes, layout);
  return file;
}

}  // namespace preview
