// The native-call trace as JSON Lines: one object per call, in call order, with the frame, the
// call's name, its hash (null for system and hook calls), the arguments and the answer. Model
// hashes and other unsigned values are hex texts, floats their shortest exact decimal, so two
// traces diff line by line and scripts read them with any JSON library.
#pragma once

#include <string>

#include "simhost/trace.h"

namespace simulator {

std::string TraceLine(const sim::TraceCall& call);

}  // namespace simulator
