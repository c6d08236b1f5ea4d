// The keys of nitro.ini, as the plug-in's loaders read them: defaults, buffer sizes, order.
#include "tools/nitro-check/settings_keys.h"

namespace checker {
namespace {

constexpr std::uint32_t kModelTextSize = 80;   // keeps 79 characters
constexpr std::uint32_t kEmitterTextSize = 8;  // keeps 7 characters

}  // namespace

// The table is built on the first call and lives until the program ends. SettingRead keeps plain
// pointers to its rows, which stay good because the vector is const and never grows. Row order
// matters: AllReads walks the rows from top to bottom, so moving one changes the order of the
// reads it returns.
const std::vector<SettingKey>& SettingKeys() {
  using enum ValueKind;
  using enum ReadWhen;
  static const std::vector<SettingKey> keys = {
      {false, false, "NitroMaxSpeed", TopSpeed, "250", 0, Always, false, "top speed, km/h"},
      {false, false, "NitroEnable", KeyCode, "120", 0, Always, false, "boost on/off key"},
      {false, false, "NitroEnabled", OnOff, "0", 0, Always, false, "boost on from the start"},
      {false, false, "FastReloadKey", KeyCode, "84", 0, Always, false, "gauge refill key"},
      {false, false, "LimitKey1", KeyCode, "165", 0, Always, false, "limit toggle, first key"},
      {false, false, "LimitKey2", KeyCode, "84", 0, Always, false, "limit toggle, second key"},
      {false, false, "NitroHColor1", Colour, "0", 0, Always, false, "gauge fill, red"},
      {false, false, "NitroHColor2", Colour, "255", 0, Always, false, "gauge fill, green"},
      {false, false, "NitroHColor3", Colour, "255", 0, Always, false, "gauge fill, blue"},
      {false, false, "ReloadKey1", KeyCode, "165", 0, Always, false, "settings reload, first key"},
      {false, false, "ReloadKey2", KeyCode, "71", 0, Always, false, "settings reload, second key"},
      {false, false, "NitroLimit", LimitMode, "0", 0, Always, false, "limit mode at the start"},
      {false, false, "EFLCDLC", OnOff, "0", 0, Always, true, "base-game gauge bar"},
      {true, false, "Enable", OnOff, "0", 0, Always, false, "slot in use"},
      {true, false, "Model", ModelName, "Turismo", kModelTextSize, Always, false, "vehicle model"},
      {true, true, "Enable", OnOff, "0", 0, SlotOn, false, "emitter in use"},
      {true, true, "x", Coordinate, "0", kEmitterTextSize, EmitterOn, false, "offset x"},
      {true, true, "y", Coordinate, "0", kEmitterTextSize, EmitterOn, false, "offset y"},
      {true, true, "z", Coordinate, "0", kEmitterTextSize, EmitterOn, false, "offset z"},
      {true, true, "rx", Coordinate, "0", kEmitterTextSize, EmitterOn, false, "rotation x"},
      {true, true, "ry", Coordinate, "0", kEmitterTextSize, EmitterOn, false, "rotation y"},
      {true, true, "rz", Coordinate, "0", kEmitterTextSize, EmitterOn, false, "rotation z"},
  };
  return keys;
}

// Works in three passes over the table. For Build::Nitro that gives 13 Defaults reads, 2 headers
// for each of 10 slots and 7 reads for each of 40 emitters, 313 in all; the other build skips
// EFLCDLC and gets 312.
std::vector<SettingRead> AllReads(Build build) {
  std::vector<SettingRead> reads;
  for (const SettingKey& key : SettingKeys()) {
    // This is the one place that tests mainBuildOnly, so setting it on a slot row would have no
    // effect.
    if (key.inSlot || (key.mainBuildOnly && build != Build::Nitro)) continue;
    reads.push_back({&key, kDefaultsSection, key.name, 0, 0});
  }
  // Slot headers get a pass of their own because all ten come before the first emitter read.
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    for (const SettingKey& key : SettingKeys()) {
      if (key.inSlot && !key.perEmitter)
        reads.push_back({&key, SlotSection(slot), key.name, slot, 0});
    }
  }
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    for (int emitter = 1; emitter <= kEmittersPerSlot; ++emitter) {
      // The emitter's Enable row stands before x in the table, so each flag comes out ahead of its
      // six values.
      for (const SettingKey& key : SettingKeys()) {
        if (!key.perEmitter) continue;
        // Slot 2, emitter 3 turns the row "x" into key x3 of section Nitro2. The suffix also keeps
        // the flag Enable3 apart from the slot's own Enable.
        reads.push_back(
            {&key, SlotSection(slot), key.name + std::to_string(emitter), slot, emitter});
      }
    }
  }
  return reads;
}

std::string SlotSection(int slot) {
  // The number is not zero-padded: 1 gives Nitro1 and 10 gives Nitro10.
  return "Nitro" + std::to_string(slot);
}

std::string BuildName(Build build) {
  return build == Build::Nitro ? "nitro" : "boostlegacy";
}

}  // namespace checker
