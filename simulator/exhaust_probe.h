// Where the plug-in puts its exhaust effects on a scenario's car, found by watching it: the car
// is driven just past the boost speed with the boost held (the boost switched on with its hotkey
// when the settings leave it off), and the effect starts and splutter puffs the plug-in asks the
// host for are taken as they come, with their offsets, rotations and the source of each emitter.
#pragma once

#include <vector>

#include "simhost/sim_host.h"
#include "simulator/frame_view.h"
#include "simulator/scenario.h"

namespace simulator {

struct ExhaustEmitters {
  // The flames and bursts as started, then the puffs of the first boosting frame.
  std::vector<PlacedEffect> effects;
  bool boosted = false;  // whether the plug-in pushed the car at all (flames need no push)
};

// Uses the scenario's settings, starting episode and vehicle (model, extras, bounding box); its
// timed inputs play no part. Throws std::runtime_error when the plug-in cannot be loaded.
ExhaustEmitters ProbeExhausts(const Scenario& scenario, sim::Build build);

// The way an effect points: the car's rear (-y) turned about x by rx, then about y by ry, then
// about z by rz (degrees).
sim::Vec3 EffectDirection(const sim::Vec3& rotation);

}  // namespace simulator
