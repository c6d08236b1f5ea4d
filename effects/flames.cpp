// Afterburner flames: one looped effect per flame emitter of the player's vehicle, started when
// the car passes the flame speed; and the stop of every looped effect, flames and bursts.
#include "effects/effects.h"
#include "effects/emitter_search.h"
#include "shell/build_variant.h"

EffectHandleBank FlameHandles;

namespace {

// In the base game a smoke effect, scaled up, stands in for the afterburner.
constexpr LoopedFamily kFlames = {
    .family = EffectFamily::Flame,
    .genericName = "nitro_afterburner",
    .substituteName = "ambient_cig_smoke",
    .substituteScale = 5.0f,
    .substituteRxTurn = 0.0f,
    .extraSwitchedSlots = {{6, 1}, {7, 1}, {7, 2}},
    // The legacy build lets the override model's hard-coded flames win over a custom slot.
    .overrideBeforeCustomSlots = legacyBuild,
    .handles = &FlameHandles,
};

}  // namespace

void StartFlames() {
  ResolveEmitters(kFlames);
}

void StopAllEffects() {
  StopHandles(FlameHandles);
  StopHandles(BurstHandles);
}
