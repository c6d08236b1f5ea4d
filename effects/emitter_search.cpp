// The emitter search of the looped families and the pieces it shares with the splutter: the
// row-selection rule, the bounding-box fallback and the handle banks' stop order.
#include "effects/emitter_search.h"

#include "shell/frame_driver.h"

namespace {

constexpr std::int32_t kFirstEpisode = 1;
constexpr float kNormalScale = 1.0f;
constexpr std::int32_t kNoExtra = 0;
constexpr std::int32_t kFirstBodyExtra = 1;
constexpr std::int32_t kLastPlainExtra = 7;  // extras 1 to 7 apply while they are on
constexpr std::int32_t kExtraSix = 6;
constexpr std::int32_t kExtraSeven = 7;
constexpr std::int32_t kExtraEight = 8;
constexpr float kFallbackSideOffset = 0.05f;
// Inside the rear face of the bounding box; a double, added to the face in double precision.
constexpr double kFallbackInset = 0.2;
constexpr float kFallbackHeight = -0.2f;

// Models of class C switch their emitters by extras 6, 7 and 8 only: a row applies for the
// extra it needs while that extra is on, and a row needing no extra while none of them is on.
bool SelectedByExtras678(Handle vehicle, std::int32_t requiredExtra) {
  const bool six = IsExtraOn(vehicle, kExtraSix);
  const bool seven = IsExtraOn(vehicle, kExtraSeven);
  const bool eight = IsExtraOn(vehicle, kExtraEight);
  return (six && requiredExtra == kExtraSix) || (seven && requiredExtra == kExtraSeven) ||
         (eight && requiredExtra == kExtraEight) ||
         (!six && !seven && !eight && requiredExtra == kNoExtra);
}

bool RowSelected(Handle vehicle, ModelHash model, const EmitterPreset& row) {
  const bool classC = IsModelClassC(model);
  const std::int32_t extra = row.requiredExtra;
  const bool extraEightByExtras = extra == kExtraEight && row.family != EffectFamily::Flame;
  if (classC || extraEightByExtras) return SelectedByExtras678(vehicle, extra);
  if (extra == kNoExtra) return true;
  if (extra >= kFirstBodyExtra && extra <= kLastPlainExtra) return IsExtraOn(vehicle, extra);
  return false;  // flames with extra 8 on a model not of class C, or an extra with no bank
}

bool IsEmitterIndex(std::int32_t index) {
  return index >= 1 && index <= kSlotsPerBank;
}

void StartLooped(const LoopedFamily& family, std::int32_t episode, const char* effectName,
                 const Emitter& at, HandleSlot slot) {
  const bool baseGame = episode == kBaseGameEpisode;
  const char* name = baseGame ? family.substituteName : effectName;
  const float rx =
      baseGame ? static_cast<float>(static_cast<double>(at.rx) + family.substituteRxTurn) : at.rx;
  const float scale = baseGame ? family.substituteScale : kNormalScale;
  family.handles->handles[slot.bank][slot.index - 1] =
      StartEffectOnVehicle(name, playerVehicle, at.x, at.y, at.z, rx, at.ry, at.rz, scale);
}

// The override model's hard-coded pair wins in the base game and the first episode.
bool StartOverrideEmitters(const LoopedFamily& family, ModelHash model) {
  if (model != OverrideModel) return false;
  const std::int32_t episode = GetCurrentEpisode();
  if (episode != kBaseGameEpisode && episode != kFirstEpisode) return false;
  for (const PlacedEmitter& emitter : kOverrideEmitters) {
    StartLooped(family, episode, family.genericName, emitter.geometry, emitter.slot);
  }
  return true;
}

bool StartCustomSlot(const LoopedFamily& family, ModelHash model) {
  return FireCustomSlot(model, [&](const Emitter& at, HandleSlot slot, std::int32_t episode) {
    StartLooped(family, episode, family.genericName, at, slot);
  });
}

// The stops run every frame on foot and while rolling, and most banks hold nothing: a bank's
// slots are tested all at once before any is looked at alone.
bool HoldsAny(const Handle (&slots)[kSlotsPerBank]) {
  static_assert(kSlotsPerBank == 5, "one term per slot");
  return (slots[0] | slots[1] | slots[2] | slots[3] | slots[4]) != 0;
}

}  // namespace

bool IsKnownEpisode(std::int32_t episode) {
  return episode >= kBaseGameEpisode && episode <= kSecondEpisode;
}

bool IsExtraOn(Handle vehicle, std::int32_t extra) {
  return IsVehicleExtraOn(vehicle, extra) == 1;
}

bool ReadPlayerVehicleModel(ModelHash* model) {
  if (playerVehicle == 0 || !DoesVehicleExist(playerVehicle)) return false;
  *model = 0;
  GetVehicleModel(playerVehicle, model);
  return true;
}

Emitter CustomEmitterGeometry(const CustomEmitter& emitter) {
  return {emitter.x, emitter.y, emitter.z, emitter.rx, emitter.ry, emitter.rz};
}

Emitter RowGeometry(const EmitterPreset& row) {
  return {row.x, row.y, row.z, row.rx, row.ry, row.rz};
}

bool RowFires(Handle vehicle, ModelHash model, const EmitterPreset& row) {
  return RowSelected(vehicle, model, row) && IsEmitterIndex(row.emitterIndex);
}

std::array<PlacedEmitter, 2> DimensionFallbackEmitters(ModelHash model) {
  Vector3 minimum{};
  Vector3 maximum{};
  GetModelDimensions(model, &minimum, &maximum);
  const float y = static_cast<float>(static_cast<double>(minimum.y) + kFallbackInset);
  return {{
      {{kFallbackSideOffset, y, kFallbackHeight, 0.0f, 0.0f, 0.0f}, kFallbackRightSlot},
      {{-kFallbackSideOffset, y, kFallbackHeight, 0.0f, 0.0f, 0.0f}, kFallbackLeftSlot},
  }};
}

void StopHandles(EffectHandleBank& bank) {
  for (auto& slots : bank.handles) {
    if (!HoldsAny(slots)) continue;
    for (Handle& handle : slots) {
      if (handle == 0) continue;
      StopEffect(handle);
      handle = 0;
    }
  }
}

void ResolveEmitters(const LoopedFamily& family) {
  ModelHash model = 0;
  if (!ReadPlayerVehicleModel(&model)) return;
  bool matched = false;

  if (model == ExtraSwitchedModel) {
    matched = true;
    const std::int32_t episode = GetCurrentEpisode();
    if (IsKnownEpisode(episode)) {
      FireExtraSwitchedEmitters(playerVehicle, [&](const Emitter& at, int number) {
        StartLooped(family, episode, family.genericName, at, family.extraSwitchedSlots[number]);
      });
    }
  }

  if (family.overrideBeforeCustomSlots) {
    if (StartOverrideEmitters(family, model) || StartCustomSlot(family, model)) return;
  } else {
    if (StartCustomSlot(family, model) || StartOverrideEmitters(family, model)) return;
  }

  matched |= WalkPresetRows(model, family.family, [&](const EmitterPreset& row) {
    const std::int32_t episode = GetCurrentEpisode();
    if (RowFires(playerVehicle, model, row)) {
      StartLooped(family, episode, row.effectName, RowGeometry(row),
                  {row.requiredExtra, row.emitterIndex});
    }
  });
  if (matched) return;

  const std::array<PlacedEmitter, 2> fallback = DimensionFallbackEmitters(model);
  const std::int32_t episode = GetCurrentEpisode();
  for (const PlacedEmitter& emitter : fallback) {
    StartLooped(family, episode, family.genericName, emitter.geometry, emitter.slot);
  }
}
