// Every variable of the plug-in at the value its library starts with (plugin_state.h).
#include "linked/plugin_state.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "effects/emitter_search.h"
#include "hud/gauge_drawing.h"
#include "hud/hud_textures.h"
#include "settings/settings.h"
#include "shell/frame_driver.h"
#include "sound/sound_cues.h"

namespace linked_plugin {

void ResetPluginState() {
  nitroGauge = kFullGauge;
  boostStarted = false;
  flamesOn = false;
  gaugeDraining = false;
  playerVehicle = 0;
  vehicleSpeed = 0.0f;

  settings = {};
  limitMode = 0;
  nitroEnabled = false;
  std::fill(std::begin(customSlots), std::end(customSlots), CustomSlot{});
  settingsPending = 1;

  FlameHandles = {};
  BurstHandles = {};

  // Every byte as mapped: an empty optional would keep the last value, and its padding, inside.
  static constexpr std::optional<float> kNoFill;
  std::memcpy(&displayedFill, &kNoFill, sizeof displayedFill);
  std::fill(std::begin(levelText), std::end(levelText), '\0');
  hudLoaded = 0;
  hudDictionary = 0;
  fillTexture = 0;
  outlineTexture = 0;
  backTexture = 0;

  boostSoundPlaying = false;
  hostSoundId = 0;
}

}  // namespace linked_plugin
