#include "hud/hud_textures.h"
std::uint8_t hudLoaded;
Handle hudDictionary;
Handle fillTexture;
Handle outlineTexture;
Handle backTexture;
void LoadHudTextures() {}
void ReleaseHudTextures() {}
