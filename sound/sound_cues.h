// The boost's sounds: the looped wave file and its fade in episodes 0 and 1, the host's own
// boost sound attached to the vehicle in episode 2.
#pragma once

#include <cstdint>

// Set by the driver right before PlayBoostLoop; cleared only when the fade plays.
extern bool boostSoundPlaying;
// The last host boost sound; stopped by the driver and the disable hotkey.
extern std::int32_t hostSoundId;

void PlayBoostLoop();
void PlayBoostFade();
void PlayHostBoostSound();
