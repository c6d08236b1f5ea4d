// Reads a settings file as the plug-in does, read for read, through the stand-in reader, then
// judges what it read: the values, the slots, and every line that no read ever reaches.
#include "tools/nitro-check/settings_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "standin/private_profile.h"
#include "tools/nitro-check/key_names.h"

namespace checker {
namespace {

constexpr std::int64_t kColourMin = 0;
constexpr std::int64_t kColourMax = 255;
constexpr std::size_t kMaxSuggestionDistance = 2;
constexpr float kKmhPerMps = 3.6f;  // the plug-in divides by the single-precision value

// The reader's view of the file's bytes, which answers each read as the platform's functions
// answer it for this file.
using SettingsFile = private_profile::Profile;

// ---- Reading, as the plug-in reads ----

SettingValue ReadSetting(const SettingsFile& file, const SettingRead& read) {
  // Keeps two views of one key: the line and raw text that Find reports, for the messages, and the
  // number or text that the plug-in's own call would return. The judgement compares the two.
  SettingValue value;
  value.read = read;
  if (auto entry = file.Find(read.section, read.name)) {
    value.line = entry->line;
    value.written = entry->value;
  }
  const SettingKey& key = *read.key;
  // A text size of 0 marks a key that is read as a whole number; other keys are read into a buffer
  // of that size.
  if (key.textSize == 0) {
    value.number = static_cast<std::int32_t>(
        file.Int(read.section.c_str(), read.name.c_str(), std::atoi(key.defaultText)));
    return value;
  }
  // The buffer has the size given for the key, so a long value is cut here as in the plug-in, and
  // the conversion sees only what is left. With a size of 8, "0.123456789" becomes "0.12345".
  std::vector<char> buffer(key.textSize);
  file.String(read.section.c_str(), read.name.c_str(), key.defaultText, buffer.data(),
              key.textSize);
  value.text = buffer.data();
  value.converted = static_cast<float>(std::atof(value.text.c_str()));
  return value;
}

// The reads the plug-in makes for this file: every slot header, then the emitter flags of the
// slots that are on and the values of the emitters that are on.
void ReadAll(const SettingsFile& file, CheckReport& report) {
  // The slots are all created first, in number order, so that slot n can be found at index n - 1
  // below.
  for (int slot = 1; slot <= kSlotCount; ++slot) report.slots.push_back({slot, {}, {}, {}});
  // Relies on the order of AllReads: a slot's own Enable must come before its emitters, and an
  // emitter's Enable before its values, because each step asks whether the one above it is on.
  for (const SettingRead& read : AllReads(report.build)) {
    if (read.slot == 0) {
      report.defaults.push_back(ReadSetting(file, read));
      continue;
    }
    SlotReport& slot = report.slots[read.slot - 1];
    if (read.emitter == 0) {
      (read.key->kind == ValueKind::OnOff ? slot.enable : slot.model) = ReadSetting(file, read);
    } else if (!slot.On()) {
      continue;
    } else if (read.key->kind == ValueKind::OnOff) {
      // An emitter is added even when it is off, so that emitters.back() is the right one to ask
      // when its values come up next.
      slot.emitters.push_back({read.emitter, ReadSetting(file, read), {}});
    } else if (slot.emitters.back().On()) {
      slot.emitters.back().values.push_back(ReadSetting(file, read));
    }
  }
  // The top speed must be the first read of the defaults section. A value of 180 km/h gives about
  // 50 m/s.
  const SettingValue& topSpeed = report.defaults.front();
  report.maxSpeedMps = static_cast<float>(topSpeed.number / static_cast<double>(kKmhPerMps));
}

// ---- Small helpers for the judgement ----

using private_profile::FoldedName;

// The form of std::equal with both ends is false when the lengths differ, so a prefix does not
// match a longer name.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return private_profile::FoldedUnit(x) == private_profile::FoldedUnit(y);
  });
}

std::string Where(const SettingRead& read) {
  return "[" + read.section + "] " + read.name;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string FormatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The base a "0x", "0o" or "0b" prefix names; 10 after any other "0".
int BaseOfPrefix(char letter) {
  // The letters match in lower case alone: "0X1F" is taken as base 10, and its X then fails the
  // digit test.
  return letter == 'x' ? 16 : letter == 'o' ? 8 : letter == 'b' ? 2 : 10;
}

bool IsDigitOfBase(char character, int base) {
  // A character that is no digit gets the value of the base itself, which the comparison below
  // always rejects.
  const int digit = character >= '0' && character <= '9'   ? character - '0'
                    : character >= 'a' && character <= 'f' ? character - 'a' + 10
                    : character >= 'A' && character <= 'F' ? character - 'A' + 10
                                                           : base;
  return digit < base;
}

// A whole number as the reader understands one, with nothing after it: a sign, then decimal
// digits, or hexadecimal, octal or binary ones after "0x", "0o" or "0b". Checked by hand, in one
// pass: a pattern match recurses once per character and overflows the stack on a long value.
bool IsPlainInteger(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  // A prefix needs at least one character after it, so "0x" alone stays in base 10 and fails at
  // the x. "0x1F" loses its first two characters and is checked as "1F" in base 16; "012" is plain
  // decimal.
  const int base = text.size() > 2 && text[0] == '0' ? BaseOfPrefix(text[1]) : 10;
  if (base != 10) text.remove_prefix(2);
  // The test for empty text catches a lone sign, for which all_of would be true.
  return !text.empty() && std::all_of(text.begin(), text.end(), [base](char character) {
    return IsDigitOfBase(character, base);
  });
}

bool IsWholeDecimal(const std::string& text) {
  if (text.empty()) return true;  // an empty value reads as 0, like the default
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // The conversion must have used the whole text: "0.5f" stops at the f and "abc" never starts, so
  // both are refused.
  return end != text.c_str() && *end == '\0';
}

// Counts the single-character insertions, deletions and replacements between the names, ignoring
// case. Just one row is kept: after pass i, row[j] is the distance from the first i characters of
// a to the first j of b. Two swapped letters cost 2, so "Enabel1" is still within reach of
// "Enable1".
std::size_t EditDistance(std::string_view from, std::string_view to) {
  const std::string a = FoldedName(from), b = FoldedName(to);
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous pass's value for j - 1, which the row itself has already overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// " (did you mean X?)" for the nearest candidate within reach, or nothing.
std::string Suggestion(std::string_view name, const std::vector<std::string>& candidates,
                       std::string_view before = "", std::string_view after = "") {
  const std::string* best = nullptr;
  // Starts one above the reach, so a candidate further away can never win; among equally near ones
  // the first stays.
  std::size_t bestDistance = kMaxSuggestionDistance + 1;
  for (const std::string& candidate : candidates) {
    // Lengths further apart than the reach are never within it: a long name costs no comparison.
    const std::size_t lengthGap =
        std::max(name.size(), candidate.size()) - std::min(name.size(), candidate.size());
    if (lengthGap > kMaxSuggestionDistance) continue;
    const std::size_t distance = EditDistance(name, candidate);
    // The distance must also be below the candidate's length, or a two-letter name could be
    // offered for a word that shares no letter with it.
    if (distance < bestDistance && distance < candidate.size()) {
      best = &candidate;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return "";
  return " (did you mean " + std::string(before) + *best + std::string(after) + "?)";
}

// ---- Judging the values read ----

struct Judge {
  // The judge adds to the warnings of the same report whose defaults and slots are being walked.
  // It must not add to or remove from those two lists, which would upset the loops over them.
  CheckReport& report;

  void Add(int line, const char* kind, const SettingRead& read, std::string message) {
    report.warnings.push_back({line, kind, read.section, read.name, std::move(message)});
  }
  void Add(int line, const char* kind, std::string section, std::string key, std::string message) {
    report.warnings.push_back({line, kind, std::move(section), std::move(key), std::move(message)});
  }

  // Needs a written value: Value calls it only after FromFile has said that there is one.
  void IntegerValue(const SettingValue& value) {
    const SettingRead& read = value.read;
    const std::string& written = *value.written;
    const std::string number = std::to_string(value.number);
    if (written.empty()) {
      Add(value.line, "empty-value", read,
          Where(read) + " has no value: the plug-in uses the default " + read.key->defaultText);
      return;
    }
    // Does not return: the number that was read is still judged below, so text read as 0 for the
    // top speed gets two warnings.
    if (!IsPlainInteger(written)) {
      Add(value.line, "not-a-number", read,
          Where(read) + " is " + Quoted(written) +
              ", not a whole number: the plug-in reads it as " + number);
    }
    const std::string is = Where(read) + " is " + number;
    switch (read.key->kind) {
      case ValueKind::TopSpeed:
        if (value.number <= 0) {
          Add(value.line, "top-speed", read,
              is + ": the boost acts only below the top speed, so it never acts");
        }
        break;
      case ValueKind::KeyCode:
        if (!VirtualKeyName(value.number)) {
          Add(value.line, "not-a-key-code", read,
              is + ", which is no virtual-key code: this hotkey can never be pressed");
        }
        break;
      case ValueKind::OnOff:
        if (value.number != 0 && value.number != 1) {
          Add(value.line, "on-off-value", read, is + ": only 1 counts as on, so this is off");
        }
        break;
      case ValueKind::LimitMode:
        if (value.number != 0 && value.number != 1) {
          Add(value.line, "limit-mode", read,
              is + ": only 1 starts in limit mode, so the boost starts unlimited (the limit "
                   "hotkey then switches limit mode on)");
        }
        break;
      case ValueKind::Colour:
        if (value.number < kColourMin || value.number > kColourMax) {
          Add(value.line, "colour-range", read,
              is + ": colour components run from 0 to 255" +
                  (report.build == Build::Nitro
                       ? ", and the plug-in passes this on unchecked"
                       : "; boostlegacy draws no fill, so here it has no effect"));
        }
        break;
      case ValueKind::ModelName:
      case ValueKind::Coordinate:
        break;
    }
  }

  void TextValue(const SettingValue& value) {
    const SettingRead& read = value.read;
    const std::string& written = *value.written;
    // One byte of the buffer goes to the closing zero. The size is not 0 here, because Value sends
    // such keys to IntegerValue, so the subtraction cannot wrap.
    const std::size_t kept = read.key->textSize - 1;
    const bool cut = written.size() > kept;
    if (read.key->kind == ValueKind::ModelName) {
      if (cut) {
        Add(value.line, "model-name-cut", read,
            Where(read) + " is " + std::to_string(written.size()) +
                " characters long: the plug-in keeps "
                "the first " +
                std::to_string(kept) + ", " + Quoted(value.text));
      }
      // A model name may be any text, so the number checks below are skipped.
      return;
    }
    const std::string reads = "reads " + FormatNumber(value.converted);
    if (cut) {
      Add(value.line, "emitter-text-cut", read,
          Where(read) + " is " + Quoted(written) + " (" + std::to_string(written.size()) +
              " characters): the plug-in keeps the first " + std::to_string(kept) + ", " +
              Quoted(value.text) + ", and " + reads);
    }
    // Judges the text after the cut, as that is what gets converted; one value can be reported
    // both as cut and as no number.
    if (!IsWholeDecimal(value.text)) {
      Add(value.line, "not-a-number", read,
          Where(read) + " is " + Quoted(value.text) + ", not a number: the plug-in " + reads);
    }
  }

  void Value(const SettingValue& value) {
    // The line is 0 for a key that is not in the file, so this is for a key that stands there
    // without a value.
    if (value.line != 0 && !value.FromFile()) {
      Add(value.line, "empty-value", value.read,
          Where(value.read) + " has no '=' and no value: the plug-in uses the default " +
              value.read.key->defaultText);
    }
    if (!value.FromFile()) return;  // the defaults are all sound
    if (value.read.key->textSize == 0) {
      IntegerValue(value);
    } else {
      TextValue(value);
    }
  }

  void Slot(const SlotReport& slot) {
    for (const SettingValue* value : {&slot.enable, &slot.model}) Value(*value);
    for (const EmitterReport& emitter : slot.emitters) {
      Value(emitter.enable);
      for (const SettingValue& value : emitter.values) Value(value);
    }
    if (!slot.On()) return;
    const bool anyEmitter =
        std::any_of(slot.emitters.begin(), slot.emitters.end(), [](auto& e) { return e.On(); });
    if (!anyEmitter) {
      Add(slot.enable.line, "slot-without-emitter", slot.enable.read,
          "[" + slot.enable.read.section +
              "] is on but none of Enable1 to Enable4 is 1: " + Quoted(slot.model.text) +
              " gets no exhaust effects at all, since the slot replaces the built-in ones");
    }
    // Looks back over the slots before this one and stops at the first that is on with the same
    // model. If slots 2, 5 and 7 share a model, 5 and 7 each get one warning, and both name slot
    // 2.
    for (const SlotReport& earlier : report.slots) {
      if (earlier.number == slot.number) break;
      if (earlier.On() && SameName(earlier.model.text, slot.model.text)) {
        // A model name that was not written in the file has no line, so the warning then points at
        // the slot's Enable.
        const SettingValue& where = slot.model.line != 0 ? slot.model : slot.enable;
        Add(where.line, "same-model", where.read,
            "[" + where.read.section + "] is never used: [" + earlier.enable.read.section +
                "] already covers " + Quoted(slot.model.text) +
                ", and only the first slot for a model counts");
        break;
      }
    }
  }
};

// ---- Lines that no read reaches ----

bool IsComment(const std::string& key) {
  return !key.empty() && (key[0] == ';' || key[0] == '#');
}

std::vector<std::string> ReadSectionNames() {
  std::vector<std::string> names = {kDefaultsSection};
  for (int slot = 1; slot <= kSlotCount; ++slot) names.push_back(SlotSection(slot));
  return names;
}

// The key names the build reads in a section of this kind, slot 1 standing for every slot.
std::vector<std::string> ReadKeyNames(Build build, bool inSlot) {
  std::vector<std::string> names;
  for (const SettingRead& read : AllReads(build)) {
    if ((read.slot == 0 && !inSlot) || (read.slot == 1 && inSlot)) names.push_back(read.name);
  }
  return names;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [&](auto& n) { return SameName(n, name); });
}

// Tests go from the broadest cause to the narrowest, and each one that applies moves on to the
// next entry, so a line gets at most one warning from here. Keys of a slot that is off still count
// as known, because the names come from AllReads and not from what ReadAll read.
void JudgeUnreadLines(const SettingsFile& file, Judge& judge) {
  const Build build = judge.report.build;
  const std::vector<std::string> sections = ReadSectionNames();
  const std::vector<std::string> defaultsKeys = ReadKeyNames(build, false);
  const std::vector<std::string> slotKeys = ReadKeyNames(build, true);
  const std::vector<std::string> mainBuildKeys = ReadKeyNames(Build::Nitro, false);
  std::unordered_set<std::string> unknownSections;  // folded, each reported once
  for (const private_profile::ProfileEntry& entry : file.Entries()) {
    if (IsComment(entry.key)) continue;
    if (entry.section.empty()) {
      judge.Add(entry.line, "outside-section", "", entry.key,
                entry.key + " stands before any section and is never read");
      continue;
    }
    if (!Contains(sections, entry.section)) {
      if (!unknownSections.insert(FoldedName(entry.section)).second) continue;
      // The header names the section; the keys under it are lost only because of that name.
      judge.Add(entry.sectionLine, "unknown-section", entry.section, "",
                "section [" + entry.section + "] is never read" +
                    Suggestion(entry.section, sections, "[", "]"));
      continue;
    }
    const bool inSlot = !SameName(entry.section, kDefaultsSection);
    const std::vector<std::string>& known = inSlot ? slotKeys : defaultsKeys;
    const std::string where = "[" + entry.section + "] " + entry.key;
    // For the main build both lists of names are the same, so this can hold only when another
    // build is checked.
    if (!inSlot && !Contains(known, entry.key) && Contains(mainBuildKeys, entry.key)) {
      // Switched off, it asks for what this build does anyway: the sample's line is no fault.
      if (file.Int(entry.section.c_str(), entry.key.c_str(), 0) == 1) {
        judge.Add(entry.line, "not-in-build", entry.section, entry.key,
                  where + " is not read by " + BuildName(build) +
                      ": in the base game it always shows the gauge level as a number");
      }
      continue;
    }
    if (!Contains(known, entry.key)) {
      const std::vector<std::string>& other = inSlot ? defaultsKeys : slotKeys;
      // A key known in the other kind of section is sent there; the search for a similar spelling
      // is for names known in neither.
      const std::string hint =
          Contains(other, entry.key)
              ? (inSlot ? ": it belongs in [Defaults]"
                        : ": it belongs in a slot section [Nitro1] to [Nitro10]")
              : Suggestion(entry.key, known);
      judge.Add(entry.line, "unknown-key", entry.section, entry.key,
                where + " is never read" + hint);
      continue;
    }
    const auto answering = file.Find(entry.section, entry.key);
    if (!answering || answering->line != entry.line) {
      judge.Add(entry.line, "duplicate", entry.section, entry.key,
                where + " is never read: " +
                    (answering ? "line " + std::to_string(answering->line) + " sets it first"
                               : "only the first [" + entry.section + "] section counts"));
    }
  }
}

}  // namespace

CheckReport CheckSettingsText(const std::string& name, const std::string& bytes, Build build) {
  const SettingsFile file(bytes);
  CheckReport report{name, build, {}, 0.0f, {}, {}};
  // Must come before the judging, which works on the values and slots stored here.
  ReadAll(file, report);
  Judge judge{report};
  for (const SettingValue& value : report.defaults) judge.Value(value);
  for (const SlotReport& slot : report.slots) judge.Slot(slot);
  JudgeUnreadLines(file, judge);
  // Puts the warnings in file order. The sort is stable, so two about one line keep the order in
  // which they were found.
  std::stable_sort(report.warnings.begin(), report.warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  return report;
}

}  // namespace checker
