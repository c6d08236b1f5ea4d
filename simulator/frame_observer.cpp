// Turning recorded calls into frame views.
#include "simulator/frame_observer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "effects/emitter_search.h"
#include "effects/preset_table.h"

namespace simulator {
namespace {

// Condenses the stream of recorded calls into one summary per frame. Observe sorts calls by name;
// some add events at once, while effect and texture changes are collected until TakeFrame turns
// them into event lines. Running effects, sounds, loaded textures and custom emitters last across
// frames, whereas frame_ and the collected lists start empty after each TakeFrame. An effect's
// source is worked out when its call is observed, so the settings reads that describe a custom
// emitter must come before it.
constexpr std::size_t kForceYArgument = 3;
constexpr std::size_t kFillWindowTopArgument = 6;
constexpr std::size_t kReadoutTextArgument = 3;
constexpr std::size_t kMessageArgument = 1;
constexpr std::size_t kSoundNameArgument = 1;
constexpr float kFullGauge = 100.0f;
// The fallback emitters sit this far inside the rear face of the model's box, this low.
constexpr float kFallbackInset = 0.2f;
constexpr float kFallbackX = 0.05f;
constexpr float kFallbackZ = -0.2f;
// Places come from settings text, tables and sums, so they are compared with a small tolerance
// instead of bit by bit.
constexpr float kSamePlace = 1e-4f;
bool Near(float a, float b) {
  return std::fabs(a - b) < kSamePlace;
}

bool SamePlace(const sim::Vec3& a, const sim::Vec3& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

bool SameEffect(const RunningEffect& a, const RunningEffect& b) {
  // Scale is left out: the same effect at the same place and rotation counts as equal at any size.
  return a.name == b.name && SamePlace(a.offset, b.offset) && SamePlace(a.rotation, b.rotation);
}

sim::Vec3 VectorArgs(const sim::TraceCall& call, std::size_t first) {
  return {sim::FloatArg(call, first), sim::FloatArg(call, first + 1),
          sim::FloatArg(call, first + 2)};
}

std::int32_t Answer(const sim::TraceCall& call) {
  // A missing answer, or one of another type, counts as handle 0.
  return call.answer && std::holds_alternative<std::int32_t>(*call.answer)
             ? std::get<std::int32_t>(*call.answer)
             : 0;
}

std::string FamilyWord(EffectFamily family) {
  switch (family) {
    case EffectFamily::Flame:
      return "flames";
    case EffectFamily::Burst:
      return "bursts";
    case EffectFamily::Splutter:
      return "puffs";
    default:
      return "effects";
  }
}

// The preset table's number for a family, 0 for effects that are none of the three.
int PresetFamily(EffectFamily family) {
  // Two enums share this name: the simulator's own and the preset table's global one, reached with
  // a leading "::". Matching them by name keeps this right even if their numbers differ.
  switch (family) {
    case EffectFamily::Flame:
      return static_cast<int>(::EffectFamily::Flame);
    case EffectFamily::Burst:
      return static_cast<int>(::EffectFamily::Burst);
    case EffectFamily::Splutter:
      return static_cast<int>(::EffectFamily::Splutter);
    default:
      return 0;
  }
}

// The number the plug-in gives an emitter built into it: the extra-switched model's emitters 1
// to 3 in the order its search fires them (the extra-1 emitter, then the extra-2 pair), the
// override model's pair by their handle slots; 0 for a place that is none of them.
int BuiltInNumber(const sim::Vec3& offset) {
  const auto isAt = [&](const Emitter& emitter) {
    return SamePlace({emitter.x, emitter.y, emitter.z}, offset);
  };
  if (isAt(kExtraSwitchedExtra1Emitter)) return 1;
  for (std::size_t pair = 0; pair < kExtraSwitchedExtra2Emitters.size(); ++pair) {
    // The pair follows the extra-1 emitter, so indexes 0 and 1 become numbers 2 and 3.
    if (isAt(kExtraSwitchedExtra2Emitters[pair])) return static_cast<int>(pair) + 2;
  }
  for (const PlacedEmitter& emitter : kOverrideEmitters) {
    if (isAt(emitter.geometry)) return emitter.slot.index;
  }
  return 0;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace

EffectFamily FamilyOfEffect(const std::string& name) {
  // The first match wins, so the order of these tests decides for a name that fits more than one
  // family.
  if (name.find("afterburner") != std::string::npos || name == "ambient_cig_smoke") {
    return EffectFamily::Flame;
  }
  if (name.find("burst") != std::string::npos || name == "shot_gas_canister") {
    return EffectFamily::Burst;
  }
  if (name.find("splutter") != std::string::npos) return EffectFamily::Splutter;
  return EffectFamily::Other;
}

const std::string& FrameObserver::TextureName(std::int32_t handle) const {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::string unknown = "unknown texture";
  auto found = textureNames_.find(handle);
  return found == textureNames_.end() ? unknown : found->second;
}

void FrameObserver::Observe(const sim::TraceCall& call) {
  const std::string& name = call.name;
  if (name == "ApplyForceToVehicle") {
    // A later push in the same frame replaces an earlier one.
    frame_.force = sim::FloatArg(call, kForceYArgument);
  } else if (name == "StartEffectOnVehicle") {
    StartEffect(call);
  } else if (name == "StopEffect") {
    StopEffect(sim::IntArg(call, 0));
  } else if (name == "TriggerEffectOnVehicle") {
    ++frame_.puffs;
    frame_.placed.push_back(Place(call));
  } else if (name == "ShakeCamera") {
    ++frame_.shakes;
  } else if (name == "PlaySoundA") {
    PlayWave(call);
  } else if (name == "PlaySoundFromVehicle") {
    const std::string sound = sim::TextArg(call, kSoundNameArgument);
    hostSounds_[sim::IntArg(call, 0)] = sound;
    frame_.events.push_back({EventKind::Sound, "host sound started: " + sound});
  } else if (name == "StopSound") {
    auto playing = hostSounds_.find(sim::IntArg(call, 0));
    // A handle with no recorded sound is passed over, so a repeated stop adds no second event.
    if (playing != hostSounds_.end()) {
      frame_.events.push_back({EventKind::Sound, "host sound stopped: " + playing->second});
      hostSounds_.erase(playing);
    }
  } else if (name == "RequestAudioBank" && !bankLoaded_) {
    // The flag lets through the first request and the first release after it; repeats fall to
    // ReadGauge, which ignores their names.
    bankLoaded_ = true;
    frame_.events.push_back({EventKind::Sound, "audio bank loaded: " + sim::TextArg(call, 0)});
  } else if (name == "ReleaseAudioBank" && bankLoaded_) {
    bankLoaded_ = false;
    frame_.events.push_back({EventKind::Sound, "audio bank released"});
  } else if (name == "ShowMessage") {
    frame_.events.push_back(
        {EventKind::Message, "message \"" + sim::TextArg(call, kMessageArgument) + "\""});
  } else if (name == "LoadTextureDictionary") {
    dictionaries_[Answer(call)] = sim::TextArg(call, 0);
    texturesLoaded_.push_back("dictionary " + sim::TextArg(call, 0));
  } else if (name == "GetTextureFromDictionary") {
    // Both maps get the name, but a release erases it from textures_ alone, so TextureName can
    // still name a texture that was released.
    textures_[Answer(call)] = textureNames_[Answer(call)] = sim::TextArg(call, 1);
    texturesLoaded_.push_back(sim::TextArg(call, 1));
  } else if (name == "ReleaseTexture") {
    ReleaseTexture(sim::IntArg(call, 0));
  } else if (name == "RemoveTextureDictionary") {
    RemoveDictionary(sim::IntArg(call, 0));
  } else if (name == "GetPrivateProfileStringA") {
    RememberCustomEmitter(call);
  } else {
    ReadGauge(call);
  }
}

// Effect starts and triggers both pass (name, vehicle, x, y, z, rx, ry, rz, scale).
PlacedEffect FrameObserver::Place(const sim::TraceCall& call) {
  PlacedEffect effect;
  effect.name = sim::TextArg(call, 0);
  effect.family = FamilyOfEffect(effect.name);
  effect.offset = VectorArgs(call, 2);
  effect.rotation = VectorArgs(call, 5);
  effect.scale = sim::FloatArg(call, 8);
  // Must come last: it compares the offset and family filled in above.
  NameSource(effect);
  return effect;
}

void FrameObserver::StartEffect(const sim::TraceCall& call) {
  RunningEffect effect{Place(call)};
  // Runs before the new effect is stored, or it would match itself. The older effect stays in
  // running_ under its own handle, marked as superseded.
  for (auto& [handle, other] : running_) {
    if (SameEffect(other, effect)) other.superseded = true;
  }
  // The source is part of the label, so equal effects from a preset and from a custom slot are
  // counted on separate lines.
  AddGrouped(started_, FamilyWord(effect.family) + " started: % × " + effect.name + " (" +
                           effect.source + ")");
  frame_.placed.push_back(effect);
  running_[Answer(call)] = effect;
}

void FrameObserver::StopEffect(std::int32_t handle) {
  auto found = running_.find(handle);
  // Stopping an unknown handle, or one already stopped, leaves no trace in the frame.
  if (found == running_.end()) return;
  AddGrouped(stopped_, FamilyWord(found->second.family) + " stopped: % × " + found->second.name);
  running_.erase(found);
}

// Counts equal labels; "%" in a label stands for the count.
void FrameObserver::AddGrouped(std::vector<EffectGroup>& groups, const std::string& label) {
  // New labels go to the end, so the lines keep the order in which they first appeared.
  auto found = std::find_if(groups.begin(), groups.end(),
                            [&](const EffectGroup& group) { return group.label == label; });
  if (found == groups.end()) {
    groups.push_back({label, 1});
  } else {
    ++found->count;
  }
}

void FrameObserver::PlayWave(const sim::TraceCall& call) {
  // PlaySoundA stops the current sound when its name is null, so a first argument that is not text
  // is taken as a stop.
  const bool named = std::holds_alternative<std::string>(call.arguments.at(0));
  if (!named) {
    if (!wave_.empty()) frame_.events.push_back({EventKind::Sound, "wave stopped: " + wave_});
    wave_.clear();
    return;
  }
  constexpr std::uint32_t kLoopFlag = 0x8;
  const std::string sound = sim::TextArg(call, 0);
  const auto flags = std::get<std::uint32_t>(call.arguments.at(2));
  // Only a loop is kept as the playing wave; starting a one-shot clears the loop before it without
  // a "wave stopped" event.
  wave_ = (flags & kLoopFlag) ? sound : "";  // a one-shot sound ends by itself
  frame_.events.push_back(
      {EventKind::Sound, "wave: " + sound + ((flags & kLoopFlag) ? " (looped)" : " (once)")});
}

void FrameObserver::ReadGauge(const sim::TraceCall& call) {
  if (call.name == "DrawSpriteUV") {
    frame_.display = GaugeDisplay::Bar;
    // The argument is the top of the texture window, which sinks as the gauge empties: 0.25 gives
    // (1 - 0.25) * 100 = 75.
    frame_.gauge = (1.0f - sim::FloatArg(call, kFillWindowTopArgument)) * kFullGauge;
  } else if (call.name == "DrawSprite" && frame_.display == GaugeDisplay::None) {
    // A plain sprite shows that a bar is there but not its level, so gauge stays as it is, and a
    // display already set by another call is kept.
    frame_.display = GaugeDisplay::Bar;
  } else if (call.name == "DisplayTextWithString") {
    frame_.display = GaugeDisplay::Number;
    frame_.gauge = static_cast<float>(std::atof(sim::TextArg(call, kReadoutTextArgument).c_str()));
  }
}

// Custom emitters are read as "x1" ... "rz4" in the sections Nitro1 to Nitro10.
void FrameObserver::RememberCustomEmitter(const sim::TraceCall& call) {
  const std::string section = sim::TextArg(call, 0);
  const std::string key = sim::TextArg(call, 1);
  constexpr std::size_t kSlotDigits = 5;  // after "Nitro"
  // The length test lets "x1" through and keeps out rotations such as "rx1"; reads without an
  // answer are skipped too.
  if (section.rfind("Nitro", 0) != 0 || key.size() != 2 || !call.answer) return;
  const int slot = std::atoi(section.c_str() + kSlotDigits);
  const float value = static_cast<float>(std::atof(std::get<std::string>(*call.answer).c_str()));
  // The first key read creates the entry at zero and later ones fill it in: "y4" in "Nitro10" sets
  // y of entry (10, 4).
  sim::Vec3& offset = customEmitters_[{slot, key[1] - '0'}];
  if (key[0] == 'x') offset.x = value;
  if (key[0] == 'y') offset.y = value;
  if (key[0] == 'z') offset.z = value;
}

// The plug-in does not say where an emitter came from; its place tells: a custom emitter read
// from the settings, a preset row of the car's model for the family, the fallback inside the
// rear of the bounding box, or else one of the emitters built into the plug-in.
void FrameObserver::NameSource(PlacedEffect& effect) {
  // Custom emitters are tried first, so one on the same place as a preset row is named custom. The
  // map is ordered, so the lowest slot wins among equal places.
  for (const auto& [slotAndEmitter, place] : customEmitters_) {
    if (!SamePlace(place, effect.offset)) continue;
    effect.source = "custom slot " + std::to_string(slotAndEmitter.first);
    effect.slot = slotAndEmitter.first;
    effect.number = slotAndEmitter.second;
    return;
  }
  for (const EmitterPreset& row : PresetRowsOfModel(model_)) {
    // The family must match as well, since a flame row and a burst row may share a place but
    // differ in number or required extra.
    if (static_cast<int>(row.family) != PresetFamily(effect.family) ||
        !SamePlace({row.x, row.y, row.z}, effect.offset)) {
      continue;
    }
    effect.source = "preset";
    effect.number = row.emitterIndex;
    effect.requiredExtra = row.requiredExtra;
    return;
  }
  // The inset moves the place forward from the rear: a minimum y of -2.5 gives -2.3.
  const float fallbackY = static_cast<float>(double(boundsMinimumY_) + kFallbackInset);
  const bool fallback = Near(std::fabs(effect.offset.x), kFallbackX) &&
                        Near(effect.offset.y, fallbackY) && Near(effect.offset.z, kFallbackZ);
  effect.source = fallback ? "fallback" : "hard-coded";
  if (fallback) {
    // The pair differs in the sign of x, which the test above ignores; positive x is the right
    // one.
    effect.number = (effect.offset.x > 0 ? kFallbackRightSlot : kFallbackLeftSlot).index;
  } else {
    effect.number = BuiltInNumber(effect.offset);
  }
}

void FrameObserver::ReleaseTexture(std::int32_t handle) {
  auto found = textures_.find(handle);
  // Handles not held as loaded are skipped, so a texture released twice is listed once.
  if (found == textures_.end()) return;
  texturesReleased_.push_back(found->second);
  textures_.erase(found);
}

void FrameObserver::RemoveDictionary(std::int32_t handle) {
  auto found = dictionaries_.find(handle);
  if (found == dictionaries_.end()) return;
  texturesReleased_.push_back("dictionary " + found->second);
  dictionaries_.erase(found);
}

void FrameObserver::CloseEffectEvents() {
  // Stops are written before starts, whatever order the calls came in, and after the events
  // Observe has already added.
  for (auto* groups : {&stopped_, &started_}) {
    for (const EffectGroup& group : *groups) {
      std::string text = group.label;
      // Replaces the first "%", which stands before the effect's name, so a "%" in the name itself
      // would be kept.
      text.replace(text.find('%'), 1, std::to_string(group.count));
      frame_.events.push_back(
          {groups == &started_ ? EventKind::Started : EventKind::Stopped, text});
    }
    groups->clear();
  }
}

void FrameObserver::CloseTextureEvents() {
  if (!texturesLoaded_.empty()) {
    frame_.events.push_back({EventKind::Texture, "textures loaded: " + Join(texturesLoaded_)});
  }
  if (!texturesReleased_.empty()) {
    frame_.events.push_back({EventKind::Texture, "textures released: " + Join(texturesReleased_)});
  }
  texturesLoaded_.clear();
  texturesReleased_.clear();
}

FrameView FrameObserver::TakeFrame() {
  // Both must run before frame_ is moved out, as they add their events to it.
  CloseEffectEvents();
  CloseTextureEvents();
  // Counts what still runs at the end of the frame: effects from earlier frames are included, as
  // are superseded ones, but not one started and stopped within the frame.
  for (const auto& [handle, effect] : running_) {
    if (effect.family == EffectFamily::Flame) ++frame_.flames;
    if (effect.family == EffectFamily::Burst) ++frame_.bursts;
  }
  frame_.wave = wave_;
  // With several sounds playing, the one with the lowest handle is shown.
  frame_.hostSound = hostSounds_.empty() ? "" : hostSounds_.begin()->second;
  FrameView view = std::move(frame_);
  // Moving leaves plain numbers such as puffs and shakes in place, so without this reset they
  // would add up across frames.
  frame_ = {};
  return view;
}

}  // namespace simulator
