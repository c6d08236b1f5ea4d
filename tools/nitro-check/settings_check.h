// The settings checker's judgement of one nitro.ini for one build: every value the plug-in will
// read and where it comes from, the ten custom slots as the plug-in will see them, and a warning
// for each thing the plug-in silently cuts, ignores or takes differently from how it looks.
// Values are read through the same reader that answers the plug-in's own reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/nitro-check/settings_keys.h"

namespace checker {

// One read the plug-in makes for this file.
struct SettingValue {
  SettingRead read;
  int line = 0;                        // the key's line; 0 when the file has none
  std::optional<std::string> written;  // the value on that line, as the reader sees it
  std::int64_t number = 0;             // integer keys: what the plug-in stores
  std::string text;                    // text keys: what the plug-in stores
  double converted = 0.0;              // coordinates: the number the plug-in stores

  bool FromFile() const { return written.has_value(); }
};

struct EmitterReport {
  int number;
  SettingValue enable;
  std::vector<SettingValue> values;  // x, y, z, rx, ry, rz; read only while the emitter is on
  bool On() const { return enable.number == 1; }
};

struct SlotReport {
  int number;
  SettingValue enable;
  SettingValue model;
  std::vector<EmitterReport> emitters;  // read only while the slot is on
  bool On() const { return enable.number == 1; }
};

struct Warning {
  int line;          // 0 when the warning concerns no single line
  std::string kind;  // a short stable name, for tools
  std::string section;
  std::string key;
  std::string message;
};

struct CheckReport {
  std::string file;
  Build build;
  std::vector<SettingValue> defaults;
  float maxSpeedMps;
  std::vector<SlotReport> slots;
  std::vector<Warning> warnings;  // in line order
};

// The judgement of a file's bytes; `name` is the file's name as the report shows it.
CheckReport CheckSettingsText(const std::string& name, const std::string& bytes, Build build);

}  // namespace checker
