// The frame driver, the first half of every frame. It finds the player's vehicle and checks that
// it may boost, pushes it while the boost control is held, keeps the nitro gauge (in limit mode
// boosting drains it, rolling refills it), and switches the exhaust effects, the sounds and the
// gauge display. "Leaving" the driver early hands the frame on to the hotkeys.
#include "shell/frame_driver.h"

#include "effects/effects.h"
#include "hud/gauge_drawing.h"
#include "hud/hud_textures.h"
#include "settings/settings.h"
#include "shell/build_variant.h"
#include "sound/sound_cues.h"

float nitroGauge = kFullGauge;
bool boostStarted;
bool flamesOn;
bool gaugeDraining;
Handle playerVehicle;
float vehicleSpeed;

namespace {

// The boost needs more gauge than this in limit mode, and a gauge below it counts as low.
constexpr float kBoostGauge = 45.0f;
// Above this speed the boost, the unlimited-mode flames and the refill act; below it
// everything stops.
constexpr float kBoostSpeed = 12.5f;
// Above this speed the limit-mode flames start.
constexpr float kLimitFlameSpeed = 12.0f;
constexpr float kPushFactor = 0.6f;
constexpr float kDrainStep = 0.6f;
constexpr float kRefillStep = 0.095f;
// A drain step that leaves less than this empties the gauge.
constexpr float kEmptyBelow = 1.0f;

constexpr std::int32_t kBoostPad = 0;
constexpr std::int32_t kBoostControl = 51;
constexpr ModelHash kNoBoostModels[] = {0x2FBC4D30, 0x8B887FDB, 0xC6C3242D};

constexpr std::int32_t kBaseGame = 0;
// The episode with the host's own boost sound and the race script.
constexpr std::int32_t kSecondEpisode = 2;
constexpr const char* kRaceScript = "racesp";
constexpr std::int32_t kBaseGameNumber = 0;  // `baseGameHud`: the number instead of the bar

// The push: a force along the vehicle's own forward axis, without offset.
constexpr std::int32_t kForceType = 0;
constexpr std::int32_t kWholeVehicle = 0;
constexpr std::int32_t kLocalAxes = 1;
constexpr std::int32_t kIgnoreUpVector = 1;
constexpr std::int32_t kAsForce = 1;

// Gauge and speed values are single precision; sums and products are formed in double and
// stored back.
float StoredSum(double left, double right) {
  return static_cast<float>(left + right);
}

Handle FindPlayerCharacter() {
  Handle character = 0;
  GetPlayerCharacter(GetPlayerId(GetPlayerIndex()), &character);
  return character;
}

bool RaceScriptRunning(std::int32_t episode) {
  return episode == kSecondEpisode && IsScriptRunning(kRaceScript);
}

// On foot nothing burns and no gauge is shown. The boost ends with the car, so its loop fades
// here instead of playing on while the player walks.
void EndBoostOnFoot(Handle character) {
  if (IsCharacterInAnyVehicle(character)) return;
  StopAllEffects();
  ReleaseHudTextures();
  PlayBoostFade();
}

// Refreshes `playerVehicle` and answers who drives it.
Handle FindVehicleDriver(Handle character) {
  Handle driver = 0;
  GetCharacterVehicle(character, &playerVehicle);
  GetVehicleDriver(playerVehicle, &driver);
  return driver;
}

bool PlayerDrives(Handle character, Handle driver) {
  return playerVehicle != 0 && DoesVehicleExist(playerVehicle) && driver == character;
}

// Refreshes `vehicleSpeed` and answers the vehicle's model.
ModelHash ReadSpeedAndModel() {
  ModelHash model = 0;
  GetVehicleSpeed(playerVehicle, &vehicleSpeed);
  GetVehicleModel(playerVehicle, &model);
  return model;
}

bool ModelMayBoost(ModelHash model) {
  if (IsModelClassA(model) || IsModelClassB(model)) return false;
  for (ModelHash excluded : kNoBoostModels) {
    if (model == excluded) return false;
  }
  return true;
}

bool BoostControlHeld() {
  return IsControlPressed(kBoostPad, kBoostControl);
}

// The boost tests in their order, stopping at the first that fails.
bool BoostTestsPass(Handle character) {
  if (!BoostControlHeld() || !IsCharacterInAnyVehicle(character)) return false;
  GetCharacterVehicle(character, &playerVehicle);
  return !IsVehicleBoostBlocked(playerVehicle) && IsVehicleBoostReady(playerVehicle) &&
         settings.maxSpeedMps > vehicleSpeed && vehicleSpeed > kBoostSpeed;
}

// Limit mode asks the gauge first; any other value than the two modes allows no boost.
bool BoostAllowed(Handle character) {
  switch (limitMode) {
    case kGaugeLimited:
      return nitroGauge > kBoostGauge && BoostTestsPass(character);
    case kUnlimited:
      return BoostTestsPass(character);
    default:
      return false;
  }
}

void PushVehicle() {
  const float force = static_cast<float>(double{kPushFactor} * vehicleSpeed);
  ApplyForceToVehicle(playerVehicle, kForceType, 0.0f, force, 0.0f, 0.0f, 0.0f, 0.0f, kWholeVehicle,
                      kLocalAxes, kIgnoreUpVector, kAsForce);
}

// The boost sound and the bursts, once per boost.
void GiveStartCues(std::int32_t episode) {
  if (boostStarted) return;
  if (episode == kSecondEpisode) {
    PlayHostBoostSound();
  } else {
    boostSoundPlaying = true;
    PlayBoostLoop();
  }
  boostStarted = true;
  StartBursts();
}

void BoostWhileAllowed(Handle character, std::int32_t episode) {
  if (!BoostAllowed(character)) return;
  PushVehicle();
  TriggerSplutter();
  if (limitMode == kGaugeLimited) {
    gaugeDraining = true;
    DrainGaugeStep();
  }
  GiveStartCues(episode);
}

void DrawGaugeBar() {
  if (hudLoaded == 1 && limitMode == kGaugeLimited) DrawGauge();
}

// The fade plays once per boost; episode 2 has only the host sound.
void EndBoostSounds(std::int32_t episode) {
  if (episode != kSecondEpisode) PlayBoostFade();
  StopHostBoostSound();
}

// A low gauge refuses the boost and, once in use, drains on to empty.
void HandleLowGauge(std::int32_t episode) {
  if (!(nitroGauge < kBoostGauge && limitMode == kGaugeLimited)) return;
  StopAllEffects();
  StopBursts();
  if (gaugeDraining) DrainGaugeStep();
  EndBoostSounds(episode);
}

// The flames are started once and burn until something clears `flamesOn`.
void StartFlamesOnce(bool due) {
  if (!due || flamesOn) return;
  StartFlames();
  flamesOn = true;
}

void StartUnlimitedFlames() {
  StartFlamesOnce(vehicleSpeed > kBoostSpeed && limitMode == kUnlimited);
}

void StopEverythingWhenSlow() {
  if (!(vehicleSpeed < kBoostSpeed)) return;
  boostStarted = false;
  flamesOn = false;
  StopAllEffects();
}

void StartLimitedFlames() {
  StartFlamesOnce(vehicleSpeed > kLimitFlameSpeed && nitroGauge > kBoostGauge &&
                  limitMode == kGaugeLimited);
}

// The main build shows the number in the base game only where its settings draw no bar there.
bool ShowsReadout(std::int32_t episode) {
  if (episode != kBaseGame || limitMode != kGaugeLimited) return false;
  if constexpr (legacyBuild) {
    return true;
  } else {
    return settings.baseGameHud == kBaseGameNumber;
  }
}

void DrawReadout(std::int32_t episode) {
  if (ShowsReadout(episode)) DrawLevelReadout();
}

void RefillGauge() {
  nitroGauge = StoredSum(nitroGauge, kRefillStep);
  if (nitroGauge > kFullGauge) {
    gaugeDraining = true;
    nitroGauge = kFullGauge;
  }
}

// Rolling faster than the boost speed without boosting refills the gauge, in any mode.
void HandleBoostReleased(std::int32_t episode) {
  if (BoostControlHeld()) return;
  EndBoostSounds(episode);
  if (!(vehicleSpeed > kBoostSpeed)) return;
  boostStarted = false;
  RefillGauge();
  StopBursts();
}

}  // namespace

void RunFrameDriver() {
  if (settingsPending == 1) LoadSettings();
  if (!nitroEnabled) return;

  const Handle character = FindPlayerCharacter();
  const std::int32_t episode = GetCurrentEpisode();
  if (RaceScriptRunning(episode)) return;
  SetHostSwitch(false);
  EndBoostOnFoot(character);
  if (!IsCharacterInAnyVehicle(character)) return;

  const Handle driver = FindVehicleDriver(character);
  if (limitMode == kGaugeLimited) LoadHudTextures();
  if (!PlayerDrives(character, driver)) return;
  if (!ModelMayBoost(ReadSpeedAndModel())) return;

  BoostWhileAllowed(character, episode);
  DrawGaugeBar();
  HandleLowGauge(episode);
  StartUnlimitedFlames();
  StopEverythingWhenSlow();
  StartLimitedFlames();
  DrawReadout(episode);
  HandleBoostReleased(episode);
}

void DrainGaugeStep() {
  nitroGauge = StoredSum(nitroGauge, -double{kDrainStep});
  if (nitroGauge < kEmptyBelow) {
    gaugeDraining = false;
    nitroGauge = 0.0f;
    StopAllEffects();
    flamesOn = false;
  }
}
