// The hotkeys, polled after the driver on every frame: switch the boost, refill the gauge,
// switch the limit mode, reload the settings. The first combination that matches acts, shows
// its message and locks the keys until the host timer has passed the lock-out, so that a held
// key does not fire on every frame.
#include "shell/hotkeys.h"

#include "effects/effects.h"
#include "host/natives.h"
#include "host/windows_api.h"
#include "hud/hud_textures.h"
#include "settings/settings.h"
#include "shell/frame_driver.h"
#include "sound/sound_cues.h"

namespace {

constexpr std::int32_t kArmed = 0;
constexpr std::int32_t kLocked = 1;
constexpr std::int32_t kTimerStart = 0;
constexpr std::uint32_t kLockOutMilliseconds = 250;
constexpr std::int32_t kRightControl = 0xA3;  // must be up for the boost toggle

constexpr const char* kTextEntry = "STRING";
constexpr std::int32_t kMessageMilliseconds = 5000;
constexpr std::int32_t kMessageFlag = 1;

// A key as the system reports it: the sign bit while it is held, any bit at all also when it
// went down since the previous query (a tap between two frames still counts as touched).
bool Held(std::int32_t key) {
  return GetAsyncKeyState(key) < 0;
}
bool Touched(std::int32_t key) {
  return GetAsyncKeyState(key) != 0;
}

enum class Hotkey { None, BoostToggle, GaugeRefill, LimitToggle, SettingsReload };

// Reads the keys in the order of the combinations, stopping at the first that matches.
Hotkey PressedHotkey() {
  if (!Held(kRightControl) && Held(settings.toggleKey)) return Hotkey::BoostToggle;
  if (!Held(settings.limitKey1) && Held(settings.fastReloadKey)) return Hotkey::GaugeRefill;
  if (Touched(settings.limitKey1) && Held(settings.limitKey2)) return Hotkey::LimitToggle;
  if (Touched(settings.reloadKey1) && Held(settings.reloadKey2)) return Hotkey::SettingsReload;
  return Hotkey::None;
}

void Show(const char* message) {
  ShowMessage(kTextEntry, message, kMessageMilliseconds, kMessageFlag);
}

// The driver takes over from the next frame; nothing is started here.
void EnableBoost() {
  nitroEnabled = true;
  flamesOn = false;
  Show("Nitro Enabled");
}

// Everything the boost holds is stopped; the gauge and the boost flags stay as they are.
void DisableBoost() {
  StopWaveSound();
  nitroEnabled = false;
  StopAllEffects();
  if (limitMode == kGaugeLimited) ReleaseHudTextures();
  ReleaseHostBoostSound();
  SetHostSwitch(true);
  Show("Nitro Disabled");
}

void ToggleBoost() {
  if (nitroEnabled) {
    DisableBoost();
  } else {
    EnableBoost();
  }
}

// Only limit mode has a gauge to refill; otherwise the keys are merely locked.
void RefillGauge() {
  if (limitMode != kGaugeLimited) return;
  nitroGauge = kFullGauge;
  StopAllEffects();
  flamesOn = false;
}

// Any value but limit mode turns into limit mode.
void ToggleLimit() {
  if (limitMode == kGaugeLimited) {
    limitMode = kUnlimited;
    ReleaseHudTextures();
    Show("Nitro Limit Disabled");
  } else {
    limitMode = kGaugeLimited;
    LoadHudTextures();
    Show("Nitro Limit Enabled");
  }
}

void ReloadSettings() {
  LoadSettings();
  Show("Nitro Settings Reloaded");
}

void Run(Hotkey hotkey) {
  switch (hotkey) {
    case Hotkey::BoostToggle:
      return ToggleBoost();
    case Hotkey::GaugeRefill:
      return RefillGauge();
    case Hotkey::LimitToggle:
      return ToggleLimit();
    case Hotkey::SettingsReload:
      return ReloadSettings();
    case Hotkey::None:
      return;
  }
}

// While locked no key is read; the first call after the lock-out only re-arms.
void WaitOutLock(std::int32_t& keyLock) {
  if (keyLock == kLocked && ReadTimer() > kLockOutMilliseconds) keyLock = kArmed;
}

}  // namespace

void HandleHotkeys(std::int32_t& keyLock) {
  if (keyLock != kArmed) return WaitOutLock(keyLock);
  const Hotkey hotkey = PressedHotkey();
  if (hotkey == Hotkey::None) return;
  ResetTimer(kTimerStart);
  keyLock = kLocked;
  Run(hotkey);
}
