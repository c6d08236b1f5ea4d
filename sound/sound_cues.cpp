// The boost's sounds. The wave files go through the system's sound service, which plays one
// sound at a time: each new sound replaces the last, and a call without a name stops it. The
// host's own boost sound is attached to the player's vehicle and plays only in episode 2.
#include "sound/sound_cues.h"

#include "host/natives.h"
#include "host/windows_api.h"
#include "shell/frame_driver.h"

bool boostSoundPlaying;
std::int32_t hostSoundId;

namespace {

// The sound service's flags: return at once, and repeat until replaced or stopped.
constexpr std::uint32_t kPlayOnce = 0x1;
constexpr std::uint32_t kPlayLooped = kPlayOnce | 0x8;
constexpr std::uint32_t kStop = 0x0;

constexpr const char* kLoopWave = "nitro.wav";
constexpr const char* kFadeWave = "nitrofade.wav";

constexpr std::int32_t kHostSoundEpisode = 2;
constexpr const char* kHostSoundBank = "EP2_SFX\\MP_NITROUS_POPS";
constexpr const char* kHostBoostSound = "E2_NITROUS_BOOST";

bool VehicleHearsHostSound() {
  return playerVehicle != 0 && DoesVehicleExist(playerVehicle) &&
         GetCurrentEpisode() == kHostSoundEpisode;
}

}  // namespace

void PlayBoostLoop() {
  PlaySoundA(kLoopWave, nullptr, kPlayLooped);
}

void PlayBoostFade() {
  if (!boostSoundPlaying) return;
  StopWaveSound();
  PlaySoundA(kFadeWave, nullptr, kPlayOnce);
}

// A new sound id per boost; the previous sound is stopped first. The id is handed back right
// after the sound has started, and the later stops go on using it, which the host accepts.
void PlayHostBoostSound() {
  if (!VehicleHearsHostSound()) return;
  RequestAudioBank(kHostSoundBank);
  StopSound(hostSoundId);
  hostSoundId = GetSoundId();
  PlaySoundFromVehicle(hostSoundId, kHostBoostSound, playerVehicle);
  ReleaseSoundId(hostSoundId);
}

// With the loop gone there is nothing left to fade, so the next end of a boost stays silent
// instead of playing a fade that belongs to no boost.
void StopWaveSound() {
  PlaySoundA(nullptr, nullptr, kStop);
  boostSoundPlaying = false;
}

void StopHostBoostSound() {
  StopSound(hostSoundId);
  ReleaseAudioBank();
}

void ReleaseHostBoostSound() {
  StopSound(hostSoundId);
  ReleaseSoundId(hostSoundId);
  ReleaseAudioBank();
}
