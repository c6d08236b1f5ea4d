// Exhaust splutter: on every boosting frame a one-shot puff at each splutter emitter of the
// player's vehicle, and a camera shake when the game camera is close. Keeps no handles: each
// puff ends by itself.
#include <array>
#include <limits>

#include "effects/effects.h"
#include "effects/emitter_search.h"
#include "shell/frame_driver.h"

namespace {

constexpr const char* kSplutterDub = "nitro_splutter_dub";  // hard-coded models, custom slots
constexpr const char* kSplutterPlain = "nitro_splutter";    // the bounding-box fallback
constexpr float kPuffScale = 1.0f;

constexpr float kShakeRange = 15.0f;  // the camera shakes only when strictly closer
constexpr std::int32_t kShakeMode = 1;
constexpr std::int32_t kShakeDuration = 60;
constexpr float kShakeFrequency = 0.003f;
constexpr float kShakeReach = 1000.0f;

struct AxisShake {
  std::int32_t axis;
  float strength;
};
constexpr std::array<AxisShake, 3> kAxisShakes = {{{0, 2.0f}, {1, 1.0f}, {2, 1.0f}}};

void Puff(const char* effectName, const Emitter& at) {
  TriggerEffectOnVehicle(effectName, playerVehicle, at.x, at.y, at.z, at.rx, at.ry, at.rz,
                         kPuffScale);
}

void ShakeNearbyCamera() {
  Handle camera = 0;
  GetGameCamera(&camera);
  if (!IsCameraActive(camera)) return;
  float cameraX = 0.0f;
  float cameraY = 0.0f;
  float cameraZ = 0.0f;
  GetCameraPosition(camera, &cameraX, &cameraY, &cameraZ);
  float carX = 0.0f;
  float carY = 0.0f;
  float carZ = 0.0f;
  GetVehicleCoordinates(playerVehicle, &carX, &carY, &carZ);
  // Far away until the host says otherwise; a distance that is not a number never shakes.
  float distance = std::numeric_limits<float>::infinity();
  GetDistanceBetweenPoints(carX, carY, carZ, cameraX, cameraY, cameraZ, &distance);
  if (!(distance < kShakeRange)) return;
  for (const AxisShake& shake : kAxisShakes) {
    ShakeCamera(camera, shake.axis, kShakeMode, kShakeDuration, kShakeFrequency, shake.strength,
                kShakeReach);
  }
}

// The sources in the splutter's own order. Returns after a source that ends the search; the
// camera shake follows in every case.
void PuffAtEmitters(ModelHash model) {
  bool matched = false;
  if (model == ExtraSwitchedModel) {
    matched = true;
    FireExtraSwitchedEmitters(playerVehicle,
                              [](const Emitter& at, int) { Puff(kSplutterDub, at); });
  }

  // Unlike the looped families, the override pair comes before the custom slots and holds in
  // every episode but the second.
  if (model == OverrideModel && GetCurrentEpisode() != kSecondEpisode) {
    for (const PlacedEmitter& emitter : kOverrideEmitters) Puff(kSplutterDub, emitter.geometry);
    return;
  }

  if (FireCustomSlot(model,
                     [](const Emitter& at, HandleSlot, std::int32_t) { Puff(kSplutterDub, at); })) {
    return;
  }

  matched |= WalkPresetRows(model, EffectFamily::Splutter, [&](const EmitterPreset& row) {
    if (RowFires(playerVehicle, model, row)) Puff(row.effectName, RowGeometry(row));
  });
  if (matched) return;

  for (const PlacedEmitter& emitter : DimensionFallbackEmitters(model)) {
    Puff(kSplutterPlain, emitter.geometry);
  }
}

}  // namespace

void TriggerSplutter() {
  ModelHash model = 0;
  if (!ReadPlayerVehicleModel(&model)) return;
  PuffAtEmitters(model);
  ShakeNearbyCamera();
}
