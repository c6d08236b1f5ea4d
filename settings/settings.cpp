// Reads "./nitro.ini" through the system's private-profile functions, one call per value and no
// copy of the file kept: the Defaults section once at load, the custom slots on demand.
#include "settings/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "host/windows_api.h"
#include "hud/hud_textures.h"
#include "shell/build_variant.h"

// Turns ini text into the global state declared here. ReadDefaultSettings must run before
// LoadSettings, which takes the start state from `settings` and `limitMode` and then fills
// `customSlots`. FindCustomSlot searches only that filled table and reads no file. A reload
// therefore refreshes the slots but leaves the Defaults values as they were.
NitroSettings settings;
std::int32_t limitMode;
bool nitroEnabled;
CustomSlot customSlots[kCustomSlotCount];
std::uint8_t settingsPending = 1;

namespace {

constexpr const char* kSettingsFile = "./nitro.ini";
constexpr const char* kDefaultsSection = "Defaults";
constexpr std::uint32_t kEmitterTextSize = 8;  // keeps the first 7 characters of a value
// Room for the longest section or key name with any number appended.
constexpr std::size_t kNameSize = 24;

// The system function returns an unsigned number; the cast back to signed lets a negative entry or
// default come through as negative.
std::int32_t ReadInt(const char* section, const char* key, std::int32_t defaultValue) {
  return static_cast<std::int32_t>(
      GetPrivateProfileIntA(section, key, defaultValue, kSettingsFile));
}

// Text that is not a number gives 0, as a missing key does. A long value is cut before conversion:
// "-0.12345" is read as -0.1234.
float ReadEmitterValue(const char* section, const char* key) {
  char text[kEmitterTextSize];
  GetPrivateProfileStringA(section, key, "0", text, sizeof text, kSettingsFile);
  return static_cast<float>(std::atof(text));
}

void ReadSlotHeader(const char* section, CustomSlot& slot) {
  slot.enable = ReadInt(section, "Enable", 0);
  GetPrivateProfileStringA(section, "Model", "Turismo", slot.modelName, sizeof slot.modelName,
                           kSettingsFile);
  // Hashed from the buffer, so a name over 79 characters is hashed as cut, and a missing one as
  // "Turismo".
  slot.modelHash = GetModelHashFromName(slot.modelName);
}

// A section or key name with its number: "Nitro" and 10 make "Nitro10".
void NumberedName(std::string_view stem, int number, char (&name)[kNameSize]) {
  // The stem is copied unchecked, so it must be short; the number's end bound leaves one byte for
  // the terminator.
  char* const digits = std::copy(stem.begin(), stem.end(), name);
  *std::to_chars(digits, name + kNameSize - 1, number).ptr = '\0';
}

void ReadSlotEmitter(const char* section, int number, CustomEmitter& emitter) {
  char key[kNameSize];
  NumberedName("Enable", number, key);
  emitter.enable = ReadInt(section, key, 0);
  // An emitter that is off keeps the position and rotation of an earlier load, so check `enable`
  // before using them.
  if (emitter.enable != 1) return;
  // Pairs with `names` by position; reorder both together.
  float* const fields[] = {&emitter.x,  &emitter.y,  &emitter.z,
                           &emitter.rx, &emitter.ry, &emitter.rz};
  const char* const names[] = {"x", "y", "z", "rx", "ry", "rz"};
  for (int field = 0; field < 6; ++field) {
    NumberedName(names[field], number, key);
    *fields[field] = ReadEmitterValue(section, key);
  }
}

// Slots count from 0 but sections from 1: index 0 reads "Nitro1", index 9 "Nitro10".
void SlotSection(int index, char (&section)[kNameSize]) {
  NumberedName("Nitro", index + 1, section);
}

}  // namespace

void ReadDefaultSettings() {
  settings.maxSpeedKmh = ReadInt(kDefaultsSection, "NitroMaxSpeed", 250);
  // 250 km/h becomes about 69.44 m/s.
  settings.maxSpeedMps = static_cast<float>(settings.maxSpeedKmh / static_cast<double>(3.6f));
  settings.toggleKey = ReadInt(kDefaultsSection, "NitroEnable", 120);
  settings.startEnabled = ReadInt(kDefaultsSection, "NitroEnabled", 0);
  settings.fastReloadKey = ReadInt(kDefaultsSection, "FastReloadKey", 84);
  settings.limitKey1 = ReadInt(kDefaultsSection, "LimitKey1", 165);
  settings.limitKey2 = ReadInt(kDefaultsSection, "LimitKey2", 84);
  settings.hudRed = ReadInt(kDefaultsSection, "NitroHColor1", 0);
  settings.hudGreen = ReadInt(kDefaultsSection, "NitroHColor2", 255);
  settings.hudBlue = ReadInt(kDefaultsSection, "NitroHColor3", 255);
  settings.reloadKey1 = ReadInt(kDefaultsSection, "ReloadKey1", 165);
  settings.reloadKey2 = ReadInt(kDefaultsSection, "ReloadKey2", 71);
  limitMode = ReadInt(kDefaultsSection, "NitroLimit", 0);
  if constexpr (!legacyBuild) {
    settings.baseGameHud = ReadInt(kDefaultsSection, "EFLCDLC", 0);
  }
}

void LoadSettings() {
  // Only ever switches nitro on: a reload with another start value leaves `nitroEnabled` as it is.
  if (settings.startEnabled == 1) {
    nitroEnabled = true;
    if (limitMode == 1) LoadHudTextures();
  }
  char section[kNameSize];
  for (int index = 0; index < kCustomSlotCount; ++index) {
    SlotSection(index, section);
    ReadSlotHeader(section, customSlots[index]);
  }
  for (int index = 0; index < kCustomSlotCount; ++index) {
    // A disabled slot's emitters are left stale, which FindCustomSlot hides by skipping that slot.
    if (customSlots[index].enable != 1) continue;
    SlotSection(index, section);
    for (int number = 1; number <= kCustomEmittersPerSlot; ++number) {
      ReadSlotEmitter(section, number, customSlots[index].emitters[number - 1]);
    }
  }
  settingsPending = 0;
}

// The lowest matching index wins; passing the last result plus 1 finds the next match. `first`
// must not be negative, and 10 or more gives -1.
int FindCustomSlot(ModelHash model, int first) {
  for (int index = first; index < kCustomSlotCount; ++index) {
    if (customSlots[index].enable == 1 && customSlots[index].modelHash == model) return index;
  }
  return -1;
}
