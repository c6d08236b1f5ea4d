// The gauge's textures: which dictionary each episode loads, the handles, and whether they are
// valid. Loaded by the start state, the driver and the limit toggle; released on foot, by the
// limit toggle and by the disable hotkey.
#pragma once

#include <cstdint>

#include "host/natives.h"

extern std::uint8_t hudLoaded;  // 1 while the handles below are valid
extern Handle hudDictionary;
extern Handle fillTexture;
extern Handle outlineTexture;
extern Handle backTexture;

void LoadHudTextures();
void ReleaseHudTextures();
