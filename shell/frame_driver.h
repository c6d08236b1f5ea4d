// The first half of every frame: finds the player's vehicle, pushes it while the boost control
// is held inside the speed window, keeps the nitro gauge, and switches the effects, sounds and
// gauge display on and off.
#pragma once

#include <cstdint>

#include "host/natives.h"

// The values of `limitMode` that mean something; any other value (only the settings file can
// give one) allows no boost and shows no gauge.
inline constexpr std::int32_t kUnlimited = 0;
inline constexpr std::int32_t kGaugeLimited = 1;

// A full gauge: the start value, the refill cap and what the refill hotkey sets.
inline constexpr float kFullGauge = 100.0f;

// The driver's state. Written only by the driver, except where noted.
extern float nitroGauge;      // 0 to 100; the refill hotkey also sets it
extern bool boostStarted;     // the start cues of the current boost have been given
extern bool flamesOn;         // cleared also by the hotkeys
extern bool gaugeDraining;    // a low gauge drains on by itself while set
extern Handle playerVehicle;  // read by the effects and the host sound
extern float vehicleSpeed;

void RunFrameDriver();
// Takes one drain step off the gauge; below 1 the gauge is empty and everything stops.
void DrainGaugeStep();
