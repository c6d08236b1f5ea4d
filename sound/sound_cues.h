// The boost's sounds: the looped wave file and its fade in episodes 0 and 1, the host's own
// boost sound attached to the vehicle in episode 2.
#pragma once

#include <cstdint>

// Set by the driver right before PlayBoostLoop; cleared when the fade plays or the wave sound
// is stopped.
extern bool boostSoundPlaying;
// The last host boost sound; stopped by the driver and the disable hotkey.
extern std::int32_t hostSoundId;

void PlayBoostLoop();
// Plays the fade once at the end of a boost whose loop is playing; does nothing otherwise.
void PlayBoostFade();
void PlayHostBoostSound();
// Silences the wave sound without a fade.
void StopWaveSound();
// Stops the host boost sound and lets its audio bank go; the id stays stored.
void StopHostBoostSound();
// The same, also handing the sound id back to the host.
void ReleaseHostBoostSound();
