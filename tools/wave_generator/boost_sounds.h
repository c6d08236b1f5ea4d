// The two boost sounds the plug-in plays through the system's sound service: "nitro.wav", a
// one-second roar that loops without a click, and "nitrofade.wav", the same roar dying away.
// Both are synthesised from seeded noise, so every build produces the same files.
#pragma once

#include "tools/wave_generator/wave_file.h"

namespace wave {

inline constexpr std::uint32_t kBoostSampleRate = 22050;

// Ends where it begins: played looped, the last sample runs on into the first.
PcmSound MakeBoostLoop();
// Starts at the loudness of the loop and ends in silence.
PcmSound MakeBoostFade();

}  // namespace wave
