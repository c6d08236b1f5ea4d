// Formats a checker report: aligned text for a person, JSON for tools.
#include "tools/nitro-check/settings_output.h"

#include <cstdio>
#include <string>

#include "standin/private_profile.h"
#include "standin/private_profile_code_page.h"
#include "tools/nitro-check/key_names.h"

namespace checker {
namespace {

// The reader answers in the file's ANSI code page; the report is UTF-8, so that a name with an
// accent shows as written and JSON stays valid.
std::string Utf8FromAnsi(std::string_view ansi) {
  return private_profile::AnsiToUtf8(ansi);
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The test is whether the key was found, not whether it has text: a key written with an empty
// value still names its line.
std::string Source(const SettingValue& value) {
  if (value.FromFile()) return "line " + std::to_string(value.line);
  return "default";
}

// Takes the whole report because the speed in m/s is stored there and not in the value. For text
// kinds the number worked out first goes unused.
std::string Shown(const SettingValue& value, const CheckReport& report) {
  const std::string number = std::to_string(value.number);
  switch (value.read.key->kind) {
    case ValueKind::TopSpeed:
      return number + " km/h (" + Number(report.maxSpeedMps) + " m/s)";
    case ValueKind::KeyCode:
      return number + " (" + VirtualKeyName(value.number).value_or("no key") + ")";
    case ValueKind::OnOff:
      // Only exactly 1 is on, so a 2 in the file shows as "2 (off)".
      return number + (value.number == 1 ? " (on)" : " (off)");
    case ValueKind::LimitMode:
      return number + (value.number == 1 ? " (gauge-limited)" : " (unlimited)");
    case ValueKind::Colour:
      return number;
    // The braces give the string its own scope; without them the next case label would jump past
    // its initialisation, which C++ rejects.
    case ValueKind::ModelName: {
      // Built by appending: GCC 12 at -O2 reports a false -Wrestrict for a literal followed by
      // a temporary string.
      std::string quoted = "\"";
      quoted += Utf8FromAnsi(value.text) + "\"";
      return quoted;
    }
    case ValueKind::Coordinate:
      return Number(value.converted);
  }
  return number;
}

// Text already at or over the width comes back unchanged, with no space after it, so a column must
// be wider than its longest entry. Width is counted in bytes, so an accented letter in UTF-8 takes
// up more than one.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The longest Defaults key names have 13 characters, and "250 km/h (69.4444 m/s)" has 22, so both
// columns leave a gap. The source column also holds the slot headings, where "[Nitro10]" fills 9
// of its 10.
constexpr std::size_t kKeyColumn = 15;
constexpr std::size_t kValueColumn = 26;
constexpr std::size_t kSourceColumn = 10;

void PrintDefaults(const CheckReport& report, std::ostream& out) {
  out << "[Defaults], read once when the game loads the plug-in\n";
  for (const SettingValue& value : report.defaults) {
    out << "  " << Padded(value.read.name, kKeyColumn) << Padded(Shown(value, report), kValueColumn)
        << Padded(Source(value), kSourceColumn) << value.read.key->label << "\n";
  }
}

void PrintSlot(const SlotReport& slot, const CheckReport& report, std::ostream& out) {
  out << "  " << Padded("[" + slot.enable.read.section + "]", kSourceColumn)
      << Padded(slot.On() ? "on" : "off", 5) << "(Enable " << Source(slot.enable) << ")  model "
      << Shown(slot.model, report) << " (" << Source(slot.model) << ")";
  // The heading line is still open here, so this branch finishes it, while a slot that is on gets
  // its line break below.
  if (!slot.On()) {
    out << ": emitters not read\n";
    return;
  }
  out << "\n";
  for (const EmitterReport& emitter : slot.emitters) {
    out << "      emitter " << emitter.number << "  " << Padded(emitter.On() ? "on" : "off", 5)
        << "(" << Source(emitter.enable) << ")";
    // An emitter that is off has no values, so its line ends after the source. The plain key name
    // is printed, x and not x3, since the line already gives the emitter number.
    for (const SettingValue& value : emitter.values) {
      out << "  " << value.read.key->name << " " << Shown(value, report);
    }
    out << "\n";
  }
}

void PrintWarnings(const CheckReport& report, std::ostream& out) {
  if (report.warnings.empty()) {
    out << "No warnings: the plug-in reads this file as it is written.\n";
    return;
  }
  out << "Warnings\n";
  for (const Warning& warning : report.warnings) {
    out << "  " << (warning.line > 0 ? "line " + std::to_string(warning.line) : "file") << ": "
        << Utf8FromAnsi(warning.message) << "\n";
  }
  out << report.warnings.size() << (report.warnings.size() == 1 ? " warning\n" : " warnings\n");
}

// Section and key come from the checker's own table and are plain ASCII, so they need no
// conversion, unlike the text taken from the file.
nlohmann::ordered_json ValueJson(const SettingValue& value) {
  nlohmann::ordered_json json = {
      {"section", value.read.section},
      {"key", value.read.name},
      {"source", value.FromFile() ? "file" : "default"},
      {"line", value.line > 0 ? nlohmann::ordered_json(value.line) : nullptr}};
  switch (value.read.key->kind) {
    case ValueKind::ModelName:
      // Conversion is needed here because the JSON library by default throws on invalid UTF-8 when
      // the document is written out.
      json["value"] = Utf8FromAnsi(value.text);
      break;
    case ValueKind::Coordinate:
      json["value"] = value.converted;
      json["text"] = Utf8FromAnsi(value.text);
      break;
    // Covers the integer kinds, whose stored value is the number.
    default:
      json["value"] = value.number;
  }
  // The field is left out when the file lacks the key, so a tool can tell a missing key from one
  // written empty.
  if (value.written) json["written"] = Utf8FromAnsi(*value.written);
  return json;
}

nlohmann::ordered_json SlotJson(const SlotReport& slot) {
  // Starting from an explicit array makes a slot without emitter reports give [] and not null.
  nlohmann::ordered_json emitters = nlohmann::ordered_json::array();
  for (const EmitterReport& emitter : slot.emitters) {
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const SettingValue& value : emitter.values) values.push_back(ValueJson(value));
    emitters.push_back({{"number", emitter.number},
                        {"on", emitter.On()},
                        {"enable", ValueJson(emitter.enable)},
                        {"values", values}});
  }
  return {{"section", slot.enable.read.section},
          {"on", slot.On()},
          {"enable", ValueJson(slot.enable)},
          {"model", ValueJson(slot.model)},
          {"emitters", emitters}};
}

}  // namespace

int ExitStatus(const CheckReport& report) {
  return report.warnings.empty() ? 0 : 1;
}

// The file name is printed as it is, because it is already UTF-8 when it comes from
// CheckSettingsFile; passing it through Utf8FromAnsi would garble accents.
void PrintReport(const CheckReport& report, std::ostream& out) {
  out << report.file << ", as the " << BuildName(report.build) << " build reads it\n\n";
  PrintDefaults(report, out);
  out << "\nCustom slots, read on the first frame and on each settings reload\n";
  for (const SlotReport& slot : report.slots) PrintSlot(slot, report, out);
  out << "\n";
  PrintWarnings(report, out);
}

nlohmann::ordered_json ReportJson(const CheckReport& report) {
  nlohmann::ordered_json defaults = nlohmann::ordered_json::array();
  for (const SettingValue& value : report.defaults) defaults.push_back(ValueJson(value));
  nlohmann::ordered_json slots = nlohmann::ordered_json::array();
  for (const SlotReport& slot : report.slots) slots.push_back(SlotJson(slot));
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  for (const Warning& warning : report.warnings) {
    warnings.push_back({{"line", warning.line > 0 ? nlohmann::ordered_json(warning.line) : nullptr},
                        {"kind", warning.kind},
                        {"section", Utf8FromAnsi(warning.section)},
                        {"key", Utf8FromAnsi(warning.key)},
                        {"message", Utf8FromAnsi(warning.message)}});
  }
  // The ordered JSON type keeps the fields in the order given here. The status is the same number
  // that ExitStatus gives its other callers.
  return {
      {"file", report.file},  {"build", BuildName(report.build)},  {"status", ExitStatus(report)},
      {"defaults", defaults}, {"maxSpeedMps", report.maxSpeedMps}, {"slots", slots},
      {"warnings", warnings}};
}

}  // namespace checker
