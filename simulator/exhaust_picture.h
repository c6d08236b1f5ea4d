// The exhaust picture: the car's bounding box seen from above and from its right side, with
// every emitter the plug-in used for its flames, bursts and splutter puffs as a point and an
// arrow for the way the effect points, each labelled with its family, emitter number and source,
// and a list of the exact values below. A mod author edits a custom slot, runs the scenario
// again and sees the flames move.
#pragma once

#include <filesystem>
#include <string>

#include "simhost/game_state.h"
#include "simulator/exhaust_probe.h"

namespace simulator {

// `box`: the model's bounding box as the host reports it. Writes `stem`.svg and `stem`.png.
void WriteExhaustPicture(const ExhaustEmitters& emitters, const sim::Box& box,
                         const std::string& title, const std::filesystem::path& stem);

}  // namespace simulator
