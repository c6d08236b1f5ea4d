// Watches the plug-in's calls as the simulated host records them and turns each frame's calls
// into a FrameView: what started and stopped, what was drawn and heard. It keeps its own account
// of live effects, textures and sounds, so it can also tell which effects were lost: started
// again in the same place while still running, with nothing left that could stop them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "simhost/trace.h"
#include "simulator/frame_view.h"

namespace simulator {

EffectFamily FamilyOfEffect(const std::string& name);

struct RunningEffect : PlacedEffect {
  bool superseded = false;  // an identical effect was started while this one ran
};

class FrameObserver {
 public:
  // `model`: the car's model, whose preset rows the observer looks up to name the source of an
  // emitter; `boundsMinimumY`: the y of the model's bounding box, where fallback emitters sit.
  FrameObserver(std::uint32_t model, float boundsMinimumY)
      : model_(model), boundsMinimumY_(boundsMinimumY) {}

  void Observe(const sim::TraceCall& call);
  // Closes the frame: the view of everything observed since the previous call. The caller fills
  // in the inputs (speed, boost control, place, keys) and adds its input events.
  FrameView TakeFrame();

  const std::map<std::int32_t, RunningEffect>& Running() const { return running_; }
  const std::map<std::int32_t, std::string>& LoadedTextures() const { return textures_; }
  const std::map<std::int32_t, std::string>& LoadedDictionaries() const { return dictionaries_; }
  const std::map<std::int32_t, std::string>& PlayingHostSounds() const { return hostSounds_; }
  const std::string& LoopingWave() const { return wave_; }
  bool AudioBankLoaded() const { return bankLoaded_; }
  const std::string& TextureName(std::int32_t handle) const;

 private:
  struct EffectGroup {
    std::string label;
    int count = 0;
  };

  PlacedEffect Place(const sim::TraceCall& call);
  void StartEffect(const sim::TraceCall& call);
  void StopEffect(std::int32_t handle);
  void PlayWave(const sim::TraceCall& call);
  void ReadGauge(const sim::TraceCall& call);
  void RememberCustomEmitter(const sim::TraceCall& call);
  void ReleaseTexture(std::int32_t handle);
  void RemoveDictionary(std::int32_t handle);
  void NameSource(PlacedEffect& effect);
  void AddGrouped(std::vector<EffectGroup>& groups, const std::string& label);
  void CloseEffectEvents();
  void CloseTextureEvents();

  std::uint32_t model_;
  float boundsMinimumY_;
  std::map<std::int32_t, RunningEffect> running_;
  std::map<std::int32_t, std::string> textures_;             // loaded: handle to texture name
  std::map<std::int32_t, std::string> textureNames_;         // every texture ever handed out
  std::map<std::int32_t, std::string> dictionaries_;         // loaded: handle to path
  std::map<std::pair<int, int>, sim::Vec3> customEmitters_;  // (slot, emitter) to its offset
  std::string wave_;
  std::map<std::int32_t, std::string> hostSounds_;
  bool bankLoaded_ = false;

  FrameView frame_;
  std::vector<EffectGroup> started_;
  std::vector<EffectGroup> stopped_;
  std::vector<std::string> texturesLoaded_;
  std::vector<std::string> texturesReleased_;
};

}  // namespace simulator
