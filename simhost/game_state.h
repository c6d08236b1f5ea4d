// The simulated game as tests and scenarios set it: where the player is, the car, the inputs,
// the camera and the screen. The host answers every native from this state.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace sim {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct Box {
  Vec3 minimum{-1.0f, -2.5f, -0.7f};
  Vec3 maximum{1.0f, 2.5f, 0.9f};
};

enum class PlayerPlace { OnFoot, Driving, Passenger };

// How the host answers an effect start: with a fresh handle, with 0 (it started nothing), with
// the handle of an effect it stopped earlier and now hands out again (a fresh one while it has
// none), or with fresh handles counted from 1, for effects apart from everything else.
enum class EffectStartAnswer { Fresh, None, Recycled, CountedFromOne };

inline constexpr std::int32_t kPlayerCharacter = 0x1001;
inline constexpr std::int32_t kOtherDriver = 0x1002;
inline constexpr std::int32_t kGameCamera = 0x3001;

struct VehicleState {
  std::int32_t handle = 0x2001;
  bool exists = true;
  std::uint32_t model = 0x4B5C5320;
  float speed = 0.0f;
  // The host's raw answer for extras 0 to 8; the plug-in counts only 1 as on.
  std::array<std::uint8_t, 9> extras{};
  Vec3 position{};
  bool boostBlocked = false;
  bool boostReady = true;
};

struct GameState {
  std::int32_t episode = 1;
  PlayerPlace place = PlayerPlace::Driving;
  VehicleState vehicle;
  bool boostHeld = false;  // the boost control, pad 0 control 51
  std::set<std::string> runningScripts;
  std::uint32_t scriptInstances = 1;  // how many instances of a running script the host counts
  bool cameraActive = true;
  Vec3 cameraPosition{0.0f, -6.0f, 2.0f};
  bool widescreen = false;
  std::set<std::uint32_t> classA;
  std::set<std::uint32_t> classB;
  std::set<std::uint32_t> classC;
  std::map<std::uint32_t, Box> modelBounds;  // models not listed get a default box
  bool alternateLookupFails = false;         // the hook finds no entry for the alternate hash
  std::uint32_t frameMilliseconds = 33;      // the host timer advances this much per frame
  std::uint32_t timer = 0;                   // the script thread's timer, in milliseconds
  EffectStartAnswer effectStarts = EffectStartAnswer::Fresh;
};

// The host's model hash of a model name (case does not matter), as GetModelHashFromName answers.
std::uint32_t ModelHashOfName(const std::string& name);

}  // namespace sim
