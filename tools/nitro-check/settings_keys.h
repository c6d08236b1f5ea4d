// The settings checker's one table of what the plug-in reads from nitro.ini: every key of the
// Defaults section and of the custom slot sections, with its default, how it is read and what
// its value means. A test runs the plug-in's loaders and compares their reads with this table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace checker {

enum class Build { Nitro, BoostLegacy };

// What a value stands for, which decides how the checker judges it.
enum class ValueKind {
  TopSpeed,    // km/h; the boost acts only below it
  KeyCode,     // a virtual-key code
  OnOff,       // only exactly 1 counts as on
  LimitMode,   // 1 gauge-limited boost, 0 unlimited
  Colour,      // one colour component
  ModelName,   // text
  Coordinate,  // text, converted to a number
};

// When the plug-in reads a key.
enum class ReadWhen {
  Always,     // at load (Defaults) or for every slot (slot header)
  SlotOn,     // only in a slot whose Enable is 1
  EmitterOn,  // only for an emitter whose flag is 1, in a slot whose Enable is 1
};

struct SettingKey {
  bool inSlot;      // false: section Defaults; true: sections Nitro1 to Nitro10
  bool perEmitter;  // the key name takes the emitter number as a suffix: "x" is x1 to x4
  const char* name;
  ValueKind kind;
  const char* defaultText;
  std::uint32_t textSize;  // the buffer of a text read (it keeps size - 1 characters); 0: integer
  ReadWhen when;
  bool mainBuildOnly;
  const char* label;  // a few words for the report
};

inline constexpr int kSlotCount = 10;
inline constexpr int kEmittersPerSlot = 4;
inline constexpr const char* kDefaultsSection = "Defaults";

// The table, Defaults keys first in the order the plug-in reads them, then the slot keys.
const std::vector<SettingKey>& SettingKeys();

// One read that the plug-in makes when every slot and every emitter is on.
struct SettingRead {
  const SettingKey* key = nullptr;
  std::string section;
  std::string name;  // with the emitter number where the key has one
  int slot = 0;      // 1 to 10; 0 for Defaults
  int emitter = 0;   // 1 to 4; 0 for keys that belong to no emitter
};

// Every read of the build, in the plug-in's order: the Defaults keys, the slot headers of all
// ten slots, then, slot by slot, each emitter's flag followed by its six values.
std::vector<SettingRead> AllReads(Build build);

std::string SlotSection(int slot);
std::string BuildName(Build build);

}  // namespace checker
