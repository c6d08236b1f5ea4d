// What the player saw and heard in one frame, as the simulated host observed it: the car's speed,
// the push, the gauge as it was drawn, the running exhaust effects, the sounds, and the things
// that happened (effects started and stopped, messages, textures, inputs of the scenario), and
// where on the car each effect of the frame was placed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simhost/game_state.h"

namespace simulator {

enum class EventKind { Input, Started, Stopped, Sound, Message, Texture };

struct Event {
  EventKind kind;
  std::string text;

  bool operator==(const Event&) const = default;
};

// The words of a message event, in quotes, without the "message" before them.
inline std::string QuotedMessage(const Event& event) {
  return event.text.substr(event.text.find('"'));
}

enum class GaugeDisplay { None, Bar, Number };

enum class EffectFamily { Flame, Burst, Splutter, Other };

// One effect the plug-in started or triggered on the car, and where: the emitter's offset in the
// car's frame, its rotation in degrees, and which source of emitters it came from.
struct PlacedEffect {
  std::string name;
  EffectFamily family = EffectFamily::Other;
  std::string source;  // "preset", "custom slot N", "hard-coded" or "fallback"
  int slot = 0;        // N of a custom slot's emitter, else 0
  // The emitter as the plug-in numbers it: its index for preset rows and custom slots, 1 and 4
  // for the fallback pair and 1 and 2 for the override model's pair; for the extra-switched
  // model 1 to 3 in the order of its places (the one for extra 1, then the pair for extra 2),
  // which is not the handle slot (flames keep them in (6,1), (7,1), (7,2), bursts in (6,1) to
  // (6,3)); 0 for a place that is no source of the plug-in's.
  int number = 0;
  int requiredExtra = 0;  // preset rows: the vehicle extra the row needs, 0 for none
  sim::Vec3 offset;
  sim::Vec3 rotation;
  float scale = 0.0f;
};

struct FrameView {
  std::uint64_t frame = 0;
  double seconds = 0.0;
  float speed = 0.0f;          // m/s, as the host reported it to the plug-in
  std::optional<float> force;  // the forward force the plug-in applied, if it pushed
  bool boostHeld = false;
  sim::PlayerPlace place = sim::PlayerPlace::Driving;
  GaugeDisplay display = GaugeDisplay::None;
  std::optional<float> gauge;  // 0 to 100, as the bar's fill or the number shows it
  int flames = 0;              // looped flame effects running after the frame
  int bursts = 0;              // looped burst effects running after the frame
  int puffs = 0;               // one-shot splutter effects triggered in the frame
  int shakes = 0;              // camera shakes in the frame
  std::string wave;            // the wave sound playing after the frame, empty for none
  std::string hostSound;       // the host sound playing on the car after the frame
  std::vector<std::string> heldKeys;
  std::vector<Event> events;
  std::vector<PlacedEffect> placed;  // effects started and puffs triggered in the frame
};

}  // namespace simulator
