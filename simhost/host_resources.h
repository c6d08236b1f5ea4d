// The host's live resources: looped effects, texture dictionaries and textures, sound ids and
// the audio bank. Each acquire hands out a fresh handle; each release is checked, so a leak, a
// stop of a handle the host never gave out or a double release shows as an anomaly.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "simhost/game_state.h"

namespace sim {

struct LoopedEffect {
  std::string name;
  std::int32_t vehicle = 0;
  Vec3 offset;
  Vec3 rotation;
  float scale = 0.0f;
};

class HostResources {
 public:
  std::int32_t StartEffect(const LoopedEffect& effect,
                           EffectStartAnswer answer = EffectStartAnswer::Fresh);
  void StopEffect(std::int32_t handle);

  std::int32_t LoadDictionary(const std::string& path);
  std::int32_t TextureFrom(std::int32_t dictionary, const std::string& name);
  void ReleaseTexture(std::int32_t texture);
  void RemoveDictionary(std::int32_t dictionary);

  void RequestBank(const std::string& name);
  void ReleaseBank();
  std::int32_t NewSoundId();
  void PlayOnVehicle(std::int32_t soundId, const std::string& name);
  void StopSound(std::int32_t soundId);
  void ReleaseSoundId(std::int32_t soundId);

  const std::map<std::int32_t, LoopedEffect>& RunningEffects() const { return runningEffects_; }
  const std::map<std::int32_t, std::string>& LoadedDictionaries() const { return dictionaries_; }
  const std::map<std::int32_t, std::string>& LoadedTextures() const { return textures_; }
  const std::string& LoadedBank() const { return bank_; }
  const std::map<std::int32_t, std::string>& PlayingSounds() const { return playingSounds_; }
  // Ids handed out and not yet released.
  const std::set<std::int32_t>& HeldSoundIds() const { return heldSoundIds_; }
  // What a correct plug-in never does: stops and releases of handles the host never gave out,
  // a stop of an effect already stopped (a stopped handle may be handed out again for an effect
  // that is not the plug-in's), releases of textures or dictionaries that are no longer loaded.
  const std::vector<std::string>& Anomalies() const { return anomalies_; }
  void ReportAnomaly(std::string what) { anomalies_.push_back(std::move(what)); }

 private:
  std::int32_t nextHandle_ = 0x5001;
  std::int32_t effectsCountedFromOne_ = 0;
  std::map<std::int32_t, LoopedEffect> runningEffects_;
  std::set<std::int32_t> stoppedEffects_;
  std::map<std::int32_t, std::string> dictionaries_;
  std::map<std::int32_t, std::string> textures_;
  std::set<std::int32_t> retiredHandles_;
  std::string bank_;
  std::set<std::int32_t> heldSoundIds_;
  std::map<std::int32_t, std::string> playingSounds_;
  std::vector<std::string> anomalies_;
};

}  // namespace sim
