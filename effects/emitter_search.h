// The emitter search: where on the player's vehicle each effect family attaches its effects.
// The sources are the extra-switched model, the ten custom slots, the override model, the preset
// table under the row-selection rule, and a fallback from the model's bounding box. The looped
// families (flames, bursts) run the whole search through ResolveEmitters; the splutter runs the
// same sources in its own order through the building blocks below. Nothing is cached between
// calls and nothing is allocated.
#pragma once

#include <array>
#include <cstdint>

#include "effects/preset_table.h"
#include "settings/settings.h"

inline constexpr ModelHash ExtraSwitchedModel = 0xDB20A373;
inline constexpr ModelHash OverrideModel = 0xCADD5D2D;

inline constexpr std::int32_t kBaseGameEpisode = 0;
inline constexpr std::int32_t kSecondEpisode = 2;

// Offset in the vehicle's frame and rotation in degrees.
struct Emitter {
  float x, y, z;
  float rx, ry, rz;
};

// Where a looped family keeps the handle of an effect: bank = required extra, index 1 to 5.
struct HandleSlot {
  std::int32_t bank;
  std::int32_t index;
};

struct PlacedEmitter {
  Emitter geometry;
  HandleSlot slot;
};

inline constexpr int kHandleBankCount = 9;  // required extras 0 to 8
inline constexpr int kSlotsPerBank = 5;     // emitter indices 1 to 5

// One looped family's effect handles. A slot holds the handle of the effect last started into it
// until that effect is stopped; a new start overwrites it without stopping the old effect.
struct EffectHandleBank {
  Handle handles[kHandleBankCount][kSlotsPerBank];
};

extern EffectHandleBank FlameHandles;  // owned by the flames
extern EffectHandleBank BurstHandles;  // owned by the bursts

// Stops every nonzero handle of the bank, bank 0 slots 1 to 5 first, then banks 1 to 8, and
// clears each slot it stopped: once stopped, the host may hand the handle out again for an
// effect that is not ours.
void StopHandles(EffectHandleBank& bank);

// How a looped family names, scales and stores what the search finds.
struct LoopedFamily {
  EffectFamily family;
  const char* genericName;     // custom slots, hard-coded models and fallback, episodes 1 and 2
  const char* substituteName;  // every source in the base game
  float substituteScale;
  float substituteRxTurn;  // degrees added to rx in the base game
  HandleSlot extraSwitchedSlots[3];
  bool overrideBeforeCustomSlots;
  EffectHandleBank* handles;
};

// Runs the whole search for a looped family and starts one looped effect per emitter found,
// storing each handle at its slot.
void ResolveEmitters(const LoopedFamily& family);

// --- Building blocks shared with the splutter ---

inline constexpr Emitter kExtraSwitchedExtra1Emitter = {0.18f, -0.55f, -0.29f, 0.0f, 0.0f, 30.0f};
inline constexpr std::array<Emitter, 2> kExtraSwitchedExtra2Emitters = {{
    {0.18f, -0.68f, -0.30f, 0.0f, 0.0f, 0.0f},
    {0.14f, -0.17f, -0.33f, 0.0f, 0.0f, 0.0f},
}};
inline constexpr std::array<PlacedEmitter, 2> kOverrideEmitters = {{
    {{-0.06f, -0.99f, 0.52f, -10.0f, 0.0f, 0.0f}, {0, 1}},
    {{0.06f, -0.99f, 0.52f, -10.0f, 0.0f, 0.0f}, {0, 2}},
}};

bool IsKnownEpisode(std::int32_t episode);
bool IsExtraOn(Handle vehicle, std::int32_t extra);

// The model of the player's vehicle; false when there is no vehicle to decorate.
bool ReadPlayerVehicleModel(ModelHash* model);

// The extra-switched model's emitters for the extras that are on, numbered 0 to 2 in order:
// the extra-1 emitter, then the two extra-2 emitters.
template <typename Fire>
void FireExtraSwitchedEmitters(Handle vehicle, Fire fire) {
  constexpr std::int32_t kSingleEmitterExtra = 1;
  constexpr std::int32_t kPairExtra = 2;
  if (IsExtraOn(vehicle, kSingleEmitterExtra)) fire(kExtraSwitchedExtra1Emitter, 0);
  if (IsExtraOn(vehicle, kPairExtra)) {
    fire(kExtraSwitchedExtra2Emitters[0], 1);
    fire(kExtraSwitchedExtra2Emitters[1], 2);
  }
}

Emitter CustomEmitterGeometry(const CustomEmitter& emitter);

// The first enabled custom slot for the model, in the host's known episodes, fires its enabled
// emitters 1 to 4 as fire(geometry, slot, episode). A slot seen in any other episode is passed
// over. Returns whether a slot was used, also when none of its emitters is enabled.
template <typename Fire>
bool FireCustomSlot(ModelHash model, Fire fire) {
  for (int slot = FindCustomSlot(model); slot >= 0; slot = FindCustomSlot(model, slot + 1)) {
    const std::int32_t episode = GetCurrentEpisode();
    if (!IsKnownEpisode(episode)) continue;
    for (int number = 0; number < kCustomEmittersPerSlot; ++number) {
      const CustomEmitter& emitter = customSlots[slot].emitters[number];
      if (emitter.enable == 1)
        fire(CustomEmitterGeometry(emitter), HandleSlot{0, number + 1}, episode);
    }
    return true;
  }
  return false;
}

Emitter RowGeometry(const EmitterPreset& row);

// The row-selection rule: whether a table row of the vehicle's model fires now. Asks the host
// whether the model is of class C, then the extras the row depends on. Rows needing extra 8 on
// a model not of class C follow the extras 6/7/8 rule, except for flames, which never start them.
bool RowFires(Handle vehicle, ModelHash model, const EmitterPreset& row);

// Calls visit(row) for every table row of the model and family, in table order; returns whether
// there was any. Only the model's own rows are looked at, so the host sees the same queries as
// from a walk over the whole table.
template <typename Visit>
bool WalkPresetRows(ModelHash model, EffectFamily family, Visit visit) {
  bool matched = false;
  for (const EmitterPreset& row : PresetRowsOfModel(model)) {
    if (row.family != family) continue;
    matched = true;
    visit(row);
  }
  return matched;
}

// The fallback pair's handle slots: emitter 1 on the right, emitter 4 on the left.
inline constexpr HandleSlot kFallbackRightSlot{0, 1};
inline constexpr HandleSlot kFallbackLeftSlot{0, 4};
// The two emitters placed from the model's bounding box, 0.2 inside its rear face.
std::array<PlacedEmitter, 2> DimensionFallbackEmitters(ModelHash model);
