// Line-by-line look at a settings text: section headers, key=value lines, comments.
#include "simulator/settings_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace simulator {
namespace {

// Walks a settings text once from top to bottom. A malformed line or value throws a ScenarioError
// and ends the walk, while an unread section or key or an overlong coordinate adds a warning and
// lets it go on. The current section is carried from line to line and decides which keys are
// known, so a header has to come before its keys. Line numbers start from the text's place in its
// file.
constexpr std::array<std::string_view, 13> kDefaultsKeys = {
    "NitroMaxSpeed", "NitroEnable",  "NitroEnabled", "FastReloadKey", "LimitKey1",
    "LimitKey2",     "NitroHColor1", "NitroHColor2", "NitroHColor3",  "ReloadKey1",
    "ReloadKey2",    "NitroLimit",   "EFLCDLC"};
constexpr int kSlots = 10;
constexpr int kEmitters = 4;
// The plug-in reads emitter coordinates into a buffer of this many characters.
constexpr std::size_t kCoordinateCharacters = 7;

// Yields a view into the caller's text, valid only as long as that text. Stripping '\r' lets lines
// that end in "\r\n" pass, since getline cuts only at '\n'.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The match is exact and case-sensitive: "Nitro10" fits, "Nitro01" and "Nitro11" do not.
bool IsSlotSection(std::string_view section) {
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (section == "Nitro" + std::to_string(slot)) return true;
  }
  return false;
}

bool IsCoordinateKey(std::string_view key) {
  for (std::string_view axis : {"x", "y", "z", "rx", "ry", "rz"}) {
    for (int emitter = 1; emitter <= kEmitters; ++emitter) {
      if (key == std::string(axis) + std::to_string(emitter)) return true;
    }
  }
  return false;
}

bool IsSlotIntegerKey(std::string_view key) {
  if (key == "Enable") return true;
  for (int emitter = 1; emitter <= kEmitters; ++emitter) {
    if (key == "Enable" + std::to_string(emitter)) return true;
  }
  return false;
}

// One leading sign is allowed but digits must follow, so "-12" passes while "", "+" and "1.5" do
// not. The size of the number is not checked.
bool IsInteger(std::string_view value) {
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) value.remove_prefix(1);
  return !value.empty() && std::all_of(value.begin(), value.end(),
                                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// strtod needs a terminated string, hence the copy, and must stop at its very end: "0.3" passes,
// "0.3m" stops early and does not.
bool IsNumber(std::string_view value) {
  const std::string text(value);
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

class SettingsChecker {
 public:
  explicit SettingsChecker(const SettingsSource& settings) : settings_(settings) {}

  std::vector<SettingsWarning> Check() {
    std::istringstream lines(settings_.text);
    std::string line;
    for (int index = 0; std::getline(lines, line); ++index) {
      CheckLine(Trim(line), settings_.firstLine + index);
    }
    return warnings_;
  }

 private:
  void CheckLine(std::string_view line, int number) {
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    if (line.front() == '[') {
      // Fail does not return, so a lone "[" stops here and size() - 2 below cannot wrap around.
      if (line.back() != ']') Fail(number, "a section header must end with ']'");
      section_ = std::string(Trim(line.substr(1, line.size() - 2)));
      if (section_ != "Defaults" && !IsSlotSection(section_)) {
        Warn(number, "section [" + section_ +
                         "] is not read (only [Defaults] and [Nitro1] to "
                         "[Nitro10] are)");
      }
      return;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      Fail(number, "\"" + std::string(line) +
                       "\" is neither a [section], a key=value line nor "
                       "a comment");
    }
    CheckValue(std::string(Trim(line.substr(0, equals))), Trim(line.substr(equals + 1)), number);
  }

  void CheckValue(const std::string& key, std::string_view value, int number) {
    if (section_.empty()) Fail(number, "key '" + key + "' comes before any [section]");
    // Keys under an unknown section match neither branch and pass in silence, as the header was
    // already warned about.
    if (section_ == "Defaults") {
      if (std::find(kDefaultsKeys.begin(), kDefaultsKeys.end(), key) == kDefaultsKeys.end()) {
        Warn(number, "key '" + key + "' is not read in [Defaults]");
      } else {
        RequireInteger(key, value, number);
      }
    } else if (IsSlotSection(section_)) {
      CheckSlotValue(key, value, number);
    }
  }

  void CheckSlotValue(const std::string& key, std::string_view value, int number) {
    if (IsSlotIntegerKey(key)) {
      RequireInteger(key, value, number);
    } else if (IsCoordinateKey(key)) {
      if (!value.empty() && !IsNumber(value)) {
        Fail(number, "'" + key + "' needs a number, not \"" + std::string(value) + "\"");
      }
      // "-0.12345" has eight characters and is shown cut to "-0.1234"; the message spells out the
      // 7, so it has to change along with the constant.
      if (value.size() > kCoordinateCharacters) {
        Warn(number, "only the first 7 characters of '" + key + "' are read (\"" +
                         std::string(value.substr(0, kCoordinateCharacters)) + "\")");
      }
    } else if (key != "Model") {
      Warn(number, "key '" + key + "' is not read in [" + section_ + "]");
    }
  }

  void RequireInteger(const std::string& key, std::string_view value, int number) const {
    if (!IsInteger(value)) {
      Fail(number, "'" + key + "' needs a whole number, not \"" + std::string(value) + "\"");
    }
  }

  // Throwing drops the warnings gathered so far, so the caller gets either an error or the full
  // list.
  [[noreturn]] void Fail(int line, const std::string& problem) const {
    throw ScenarioError({settings_.file, line}, problem);
  }
  void Warn(int line, std::string problem) {
    warnings_.push_back({{settings_.file, line}, std::move(problem)});
  }

  // Held by reference, so the SettingsSource must outlive the checker.
  const SettingsSource& settings_;
  std::string section_;
  std::vector<SettingsWarning> warnings_;
};

}  // namespace

std::vector<SettingsWarning> CheckSettings(const SettingsSource& settings) {
  return SettingsChecker(settings).Check();
}

}  // namespace simulator
