// Exhaust bursts: one looped effect per burst emitter of the player's vehicle, from the first
// frame of a boost press until the control is released.
#include "effects/effects.h"
#include "effects/emitter_search.h"

EffectHandleBank BurstHandles;

namespace {

// In the base game a gas jet stands in for the burst, turned 90 degrees about x.
constexpr LoopedFamily kBursts = {
    .family = EffectFamily::Burst,
    .genericName = "nitro_burst_dub",
    .substituteName = "shot_gas_canister",
    .substituteScale = 0.3f,
    .substituteRxTurn = 90.0f,
    .extraSwitchedSlots = {{6, 1}, {6, 2}, {6, 3}},
    .overrideBeforeCustomSlots = false,
    .handles = &BurstHandles,
};

}  // namespace

void StartBursts() {
  ResolveEmitters(kBursts);
}

void StopBursts() {
  StopHandles(BurstHandles);
}
