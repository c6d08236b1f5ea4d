// The gauge's textures: episodes 1 and 2 load their own dictionary; the base game loads one
// only where the main build's settings ask for the bar there, and otherwise shows the number.
#include "hud/hud_textures.h"

#include "settings/settings.h"
#include "shell/build_variant.h"

std::uint8_t hudLoaded;
Handle hudDictionary;
Handle fillTexture;
Handle outlineTexture;
Handle backTexture;

namespace {

constexpr std::uint8_t kLoaded = 1;
constexpr std::int32_t kBaseGame = 0;
constexpr std::int32_t kFirstEpisode = 1;
constexpr std::int32_t kSecondEpisode = 2;
constexpr std::int32_t kBaseGameBar = 1;  // `baseGameHud`: draw the bar in the base game

// The dictionary to load, or nullptr where no bar is drawn.
const char* DictionaryPath(std::int32_t episode) {
  switch (episode) {
    case kSecondEpisode:
      return "e2:/pc/textures/nitrohud";
    case kFirstEpisode:
      return "e1:/pc/textures/nitrohud";
    case kBaseGame:
      if constexpr (legacyBuild) return nullptr;
      return settings.baseGameHud == kBaseGameBar ? "nitrohud" : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

// The episode is asked on every call, also while the textures are loaded.
void LoadHudTextures() {
  const std::int32_t episode = GetCurrentEpisode();
  if (hudLoaded != 0) return;
  const char* path = DictionaryPath(episode);
  if (path == nullptr) return;

  hudDictionary = LoadTextureDictionary(path);
  fillTexture = GetTextureFromDictionary(hudDictionary, "NitrousRED");
  outlineTexture = GetTextureFromDictionary(hudDictionary, "NitrousOUTLINE");
  backTexture = GetTextureFromDictionary(hudDictionary, "NitrousWhite");
  hudLoaded = kLoaded;
}

// The driver calls this on every frame on foot; only textures that are loaded are handed back,
// so nothing is released twice and nothing that was never loaded is released.
void ReleaseHudTextures() {
  if (hudLoaded != kLoaded) return;
  ReleaseTexture(fillTexture);
  ReleaseTexture(outlineTexture);
  ReleaseTexture(backTexture);
  RemoveTextureDictionary(hudDictionary);
  hudLoaded = 0;
}
