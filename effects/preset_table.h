// The built-in exhaust presets: 1098 constant rows giving, for 164 vehicle models, where each
// effect family attaches its particle effects. Rows of one model are contiguous and come grouped
// by required extra, then by family (flame, splutter, burst), then by emitter index. The emitter
// search walks these rows; nothing here talks to the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/natives.h"

enum class EffectFamily : std::int32_t { Flame = 1, Splutter = 2, Burst = 3 };

struct EmitterPreset {
  ModelHash model;
  EffectFamily family;
  std::int32_t emitterIndex;  // 1 to 5: the handle slot the started effect occupies
  float x, y, z;              // offset in the vehicle's frame
  float rx, ry, rz;           // rotation in degrees
  const char* effectName;
  std::int32_t requiredExtra;  // 0: always; n: only while vehicle extra n is on
};

inline constexpr std::size_t kPresetRowCount = 1098;
inline constexpr std::size_t kPresetModelCount = 164;

extern const EmitterPreset PresetTable[kPresetRowCount];

// The contiguous rows of one model, in table order; empty for a model the table does not know.
// Found through an index built at compile time, so every model costs the same short search.
std::span<const EmitterPreset> PresetRowsOfModel(ModelHash model);
