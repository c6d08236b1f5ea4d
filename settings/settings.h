// The user's settings from "./nitro.ini" and the two live switches. `ReadDefaultSettings` fills
// `settings` and the initial `limitMode` once, while the library loads; `LoadSettings` reads the
// ten custom slots on the first frame and on the reload chord, and applies the start state.
// Every on/off value counts as on only when it is exactly 1.
#pragma once

#include <cstdint>

#include "host/natives.h"

struct NitroSettings {
  std::int32_t maxSpeedKmh;
  float maxSpeedMps;  // the boost acts only below this speed
  std::int32_t toggleKey;
  std::int32_t startEnabled;
  std::int32_t fastReloadKey;
  std::int32_t limitKey1;
  std::int32_t limitKey2;
  std::int32_t hudRed;
  std::int32_t hudGreen;
  std::int32_t hudBlue;
  std::int32_t reloadKey1;
  std::int32_t reloadKey2;
  std::int32_t baseGameHud;  // read only by the main build
};

struct CustomEmitter {
  std::int32_t enable;
  float x, y, z;
  float rx, ry, rz;
};

inline constexpr int kCustomSlotCount = 10;
inline constexpr int kCustomEmittersPerSlot = 4;
inline constexpr int kModelNameSize = 80;

struct CustomSlot {
  std::int32_t enable;
  char modelName[kModelNameSize];
  ModelHash modelHash;
  CustomEmitter emitters[kCustomEmittersPerSlot];
};

// Written by ReadDefaultSettings at load, read everywhere, never re-read.
extern NitroSettings settings;
// The live switches: written by the loaders and the hotkeys, read by the frame driver.
extern std::int32_t limitMode;
extern bool nitroEnabled;
// Written by LoadSettings; read by the emitter search.
extern CustomSlot customSlots[kCustomSlotCount];
// Set at load; LoadSettings clears it, so the first frame loads the slots.
extern std::uint8_t settingsPending;

void ReadDefaultSettings();
void LoadSettings();

// The slot that applies to a vehicle of this model, if any, trying the slots from `first` on.
// Returns its index or -1.
int FindCustomSlot(ModelHash model, int first = 0);
