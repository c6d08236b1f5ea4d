// Bookkeeping of the host's live resources.
#include "simhost/host_resources.h"

namespace sim {

// Each answer picks its own source for the handle, and whatever is picked is recorded as running.
// None returns before that, so 0 never enters the running effects.
std::int32_t HostResources::StartEffect(const LoopedEffect& effect, EffectStartAnswer answer) {
  if (answer == EffectStartAnswer::None) return 0;
  std::int32_t handle = 0;
  // The set is ordered, so the lowest stopped handle goes out first. Taking it out of the set lets
  // a later StopEffect count as a first stop again. With nothing stopped, this falls through to a
  // fresh handle.
  if (answer == EffectStartAnswer::Recycled && !stoppedEffects_.empty()) {
    handle = *stoppedEffects_.begin();
    stoppedEffects_.erase(stoppedEffects_.begin());
  } else if (answer == EffectStartAnswer::CountedFromOne) {
    handle = ++effectsCountedFromOne_;
  } else {
    // Dictionaries, textures and sound ids draw from this same counter, so a fresh number belongs
    // to one kind only: after dictionary 0x5001 the next texture is 0x5002. Passing one where the
    // other is expected therefore finds no entry.
    handle = nextHandle_++;
  }
  runningEffects_.emplace(handle, effect);
  return handle;
}

void HostResources::StopEffect(std::int32_t handle) {
  if (runningEffects_.erase(handle) == 1) {
    stoppedEffects_.insert(handle);
  } else {
    ReportAnomaly("StopEffect of handle " + std::to_string(handle) +
                  (stoppedEffects_.count(handle) ? " already stopped" : " never given out"));
  }
}

std::int32_t HostResources::LoadDictionary(const std::string& path) {
  const std::int32_t handle = nextHandle_++;
  dictionaries_.emplace(handle, path);
  return handle;
}

std::int32_t HostResources::TextureFrom(std::int32_t dictionary, const std::string& name) {
  if (dictionaries_.count(dictionary) == 0) {
    ReportAnomaly("GetTextureFromDictionary on dictionary " + std::to_string(dictionary) +
                  " not loaded");
    return 0;
  }
  const std::int32_t handle = nextHandle_++;
  textures_.emplace(handle, name);
  return handle;
}

void HostResources::ReleaseTexture(std::int32_t texture) {
  if (textures_.erase(texture) == 1) {
    retiredHandles_.insert(texture);
  } else {
    ReportAnomaly("ReleaseTexture of texture " + std::to_string(texture) +
                  (retiredHandles_.count(texture) ? " already released" : " never loaded"));
  }
}

void HostResources::RemoveDictionary(std::int32_t dictionary) {
  // Textures taken from the dictionary stay listed in textures_, which keeps no link to it, so
  // each still needs its own ReleaseTexture.
  if (dictionaries_.erase(dictionary) == 1) {
    retiredHandles_.insert(dictionary);
  } else {
    ReportAnomaly("RemoveTextureDictionary of dictionary " + std::to_string(dictionary) +
                  (retiredHandles_.count(dictionary) ? " already removed" : " never loaded"));
  }
}

void HostResources::RequestBank(const std::string& name) {
  bank_ = name;
}

void HostResources::ReleaseBank() {
  bank_.clear();
}

std::int32_t HostResources::NewSoundId() {
  const std::int32_t id = nextHandle_++;
  heldSoundIds_.insert(id);
  return id;
}

void HostResources::PlayOnVehicle(std::int32_t soundId, const std::string& name) {
  if (heldSoundIds_.count(soundId) == 0) {
    ReportAnomaly("PlaySoundFromVehicle with sound id " + std::to_string(soundId) + " not held");
    return;
  }
  // A second sound on the same id replaces the first one's name.
  playingSounds_[soundId] = name;
}

// Stopping and releasing accept any id, also 0 or one already released.
void HostResources::StopSound(std::int32_t soundId) {
  playingSounds_.erase(soundId);
}

// This leaves the entry in playingSounds_, so the sound is listed as playing until StopSound is
// called, before or after the release.
void HostResources::ReleaseSoundId(std::int32_t soundId) {
  heldSoundIds_.erase(soundId);
}

}  // namespace sim
