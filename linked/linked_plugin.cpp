// Starts and stops the plug-in linked into a fuzz target.
#include "fuzz/linked_plugin.h"

#include <algorithm>
#include <new>
#include <optional>

#include "effects/emitter_search.h"
#include "hud/gauge_drawing.h"
#include "hud/hud_textures.h"
#include "settings/settings.h"
#include "shell/custom_thread.h"
#include "shell/frame_driver.h"
#include "sound/sound_cues.h"
#include "standin/private_profile.h"

namespace linked_plugin {
namespace {

std::optional<private_profile::Profile> settingsFile;
// The thread lives where the library's static thread would, and is destroyed as that one is.
alignas(CustomThread) unsigned char threadStorage[sizeof(CustomThread)];
CustomThread* thread = nullptr;

// Every variable of the plug-in at the value its library starts with.
void ResetState() {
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

  displayedFill.reset();
  std::fill(std::begin(levelText), std::end(levelText), '\0');
  hudLoaded = 0;
  hudDictionary = 0;
  fillTexture = 0;
  outlineTexture = 0;
  backTexture = 0;

  boostSoundPlaying = false;
  hostSoundId = 0;
}

}  // namespace

void Start(std::string_view settingsFileBytes) {
  settingsFile.emplace(settingsFileBytes);
  Restart();
}

// In the library's order: the state as mapped, the Defaults read, the thread built, the entry.
void Restart() {
  ResetState();
  ReadDefaultSettings();
  thread = new (threadStorage) CustomThread();
  ScriptHookManager::RegisterThread(thread);
}

const private_profile::Profile& SettingsFile() {
  return *settingsFile;
}

void Stop() {
  if (thread != nullptr) thread->CustomThread::~CustomThread();
  thread = nullptr;
  settingsFile.reset();
}

}  // namespace linked_plugin
