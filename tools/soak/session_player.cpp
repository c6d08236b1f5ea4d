// The soak's player: a few simple habits, each drawn at random.
#include "tools/soak/session_player.h"

#include <algorithm>

#include "effects/preset_table.h"

namespace soak {
namespace {

// A boost from rest reaches this cap in 215 frames (75 / 0.35), and a full stop from it takes 125
// frames (75 / 0.6).
constexpr float kTopSpeed = 75.0f;
constexpr float kBoostPerFrame = 0.35f;
constexpr float kThrottlePerFrame = 0.15f;
constexpr float kBrakePerFrame = 0.6f;
// Cruising just above the limit-mode flame speed and below the boost speed.
constexpr float kFlameWindowSpeed = 12.25f;

constexpr std::int32_t kToggleKey = 120;    // F9
constexpr std::int32_t kRefillKey = 84;     // T
constexpr std::int32_t kModifierKey = 165;  // right Alt
constexpr std::int32_t kReloadKey = 71;     // G

constexpr std::uint32_t kExtraSwitchedModel = 0xDB20A373;
constexpr std::uint32_t kOverrideModel = 0xCADD5D2D;
constexpr std::uint32_t kNoBoostModel = 0x2FBC4D30;
// Table models switched by extras 6, 7 and 8, which the host reports as class C.
constexpr std::uint32_t kClassCModels[] = {0x47B9138A, 0xC9CEAF06, 0xDE05FB87, 0x63ABADE7};
// Two table models the host counts as classes that never boost.
constexpr std::uint32_t kClassAModel = 0x5D0AAC8F;
constexpr std::uint32_t kClassBModel = 0x45D56ADA;

// 256 below the point where a 32-bit count returns to 0.
constexpr std::uint32_t kWrapSoon = 0xFFFFFF00;
constexpr const char* kRaceScript = "racesp";

}  // namespace

// Every later decision is drawn from this one seeded engine, so the same seed and the same host
// behaviour give the same session. The model classes are registered here, before a car is chosen.
SessionPlayer::SessionPlayer(sim::SimHost& host, std::uint64_t seed) : host_(host), random_(seed) {
  sim::GameState& game = host_.state();
  game.place = sim::PlayerPlace::OnFoot;
  game.classC.insert(std::begin(kClassCModels), std::end(kClassCModels));
  game.classA.insert(kClassAModel);
  game.classB.insert(kClassBModel);
  framesInPlace_ = Frames(30, 300);
}

bool SessionPlayer::Chance(double probability) {
  return std::bernoulli_distribution(probability)(random_);
}

// Both ends are included. It also serves as the general integer picker, so ranges used as array
// indexes must end at the last element.
int SessionPlayer::Frames(int least, int most) {
  return std::uniform_int_distribution<int>(least, most)(random_);
}

// The thresholds are cumulative percentages: 60 table rows, 8 extra-switched, 8 override, 10
// custom slots, 4 class C, 2 no-boost and 8 random. A draw of 85, for example, falls in the
// custom-slot band from 76 to 85.
std::uint32_t SessionPlayer::AnyModel() {
  const int kind = Frames(0, 99);
  if (kind < 60) return PresetTable[Frames(0, kPresetRowCount - 1)].model;
  if (kind < 68) return kExtraSwitchedModel;
  if (kind < 76) return kOverrideModel;
  if (kind < 86) return sim::ModelHashOfName(kSlotModels[Frames(0, 1)]);
  if (kind < 90) return kClassCModels[Frames(0, 3)];
  if (kind < 92) return kNoBoostModel;
  return static_cast<std::uint32_t>(random_());  // a model only the fallback knows
}

void SessionPlayer::GetIn() {
  sim::GameState& game = host_.state();
  sim::VehicleState& vehicle = game.vehicle;
  // Gives each ride a new non-zero handle: 5 becomes 6, and 0x7000 wraps to 1.
  vehicle.handle = vehicle.handle % 0x7000 + 1;
  vehicle.exists = true;
  vehicle.model = AnyModel();
  // An extra is 1 in 30% of cases, 2 in 1.4% (2% of the remaining 70%) and otherwise 0.
  for (std::uint8_t& extra : vehicle.extras) extra = Chance(0.3) ? 1 : (Chance(0.02) ? 2 : 0);
  vehicle.speed = 0.0f;
  vehicle.boostBlocked = Chance(0.05);
  game.place = Chance(0.9) ? sim::PlayerPlace::Driving : sim::PlayerPlace::Passenger;
  targetSpeed_ = 0.0f;
  framesInPlace_ = Frames(600, 20000);
}

// A press of 5 lasts exactly five frames: the drawing frame holds the key, then the count runs 4,
// 3, 2, 1 and releases at 0. That releasing frame draws no new press, so two presses are always at
// least one frame apart.
void SessionPlayer::ChooseBoost() {
  sim::GameState& game = host_.state();
  if (boostFrames_ > 0) {
    --boostFrames_;
  } else if (Chance(0.01)) {
    // Mostly short presses; now and then held until the gauge is long gone.
    boostFrames_ = Chance(0.8) ? Frames(5, 120) : Frames(120, 600);
  }
  game.boostHeld = boostFrames_ > 0;
}

void SessionPlayer::Drive() {
  sim::VehicleState& vehicle = host_.state().vehicle;
  // A new target comes about every 250 frames; one in ten is a full stop and one in ten the flame
  // window.
  if (Chance(0.004)) {
    const int pick = Frames(0, 9);
    targetSpeed_ = pick == 0   ? 0.0f
                   : pick == 1 ? kFlameWindowSpeed
                               : std::uniform_real_distribution<float>(5.0f, kTopSpeed)(random_);
  }
  ChooseBoost();
  float& speed = vehicle.speed;
  // Boosting ignores the target speed, so once the key is released the car brakes back down to it.
  if (host_.state().boostHeld) {
    speed += kBoostPerFrame;
  } else if (speed < targetSpeed_) {
    speed = std::min(targetSpeed_, speed + kThrottlePerFrame);
  } else {
    // The clamp prevents undershoot: from 12.5 towards 12.25 a full step would give 11.9, so the
    // speed stops at 12.25.
    speed = std::max(targetSpeed_, speed - kBrakePerFrame);
  }
  speed = std::min(speed, kTopSpeed);
  // Advance notices the missing car on the next frame and puts the player on foot, whatever time
  // was left.
  if (Chance(0.00002)) vehicle.exists = false;  // the car is wrecked and gone
}

void SessionPlayer::PressHotkeys() {
  sim::Keyboard& keyboard = host_.keyboard();
  if (hotkeyFrames_ > 0) {
    if (--hotkeyFrames_ == 0) keyboard.ReleaseAll();
    return;
  }
  // Waits about 500 frames on average, so that the boost does not stay off for most of a session.
  if (nitroOff_ && Chance(0.002)) {
    keyboard.Hold(kToggleKey);  // switching the boost back on after a while
  } else if (Chance(0.0004)) {
    switch (Frames(0, 3)) {
      case 0:
        keyboard.Hold(kToggleKey);
        break;
      case 1:
        keyboard.Hold(kRefillKey);
        break;
      case 2:
        keyboard.Hold(kModifierKey);
        keyboard.Hold(kRefillKey);
        break;
      default:
        keyboard.Hold(kModifierKey);
        keyboard.Hold(kReloadKey);
        break;
    }
  } else {
    // Without this return a hold time would start with no key down and block real presses until it
    // ran out.
    return;
  }
  hotkeyFrames_ = Frames(1, 20);
}

void SessionPlayer::MoveCamera() {
  if (!Chance(0.005)) return;
  sim::GameState& game = host_.state();
  const float behind = std::uniform_real_distribution<float>(3.0f, 30.0f)(random_);
  game.cameraPosition = {game.vehicle.position.x, game.vehicle.position.y - behind, 2.0f};
  game.cameraActive = Chance(0.95);
}

// The chosen answer stays in force until the next draw, about 1000 frames later: 80% fresh, 15%
// recycled, 5% none.
void SessionPlayer::AnswerEffectStarts() {
  if (!Chance(0.001)) return;
  const int pick = Frames(0, 19);
  host_.state().effectStarts = pick < 16   ? sim::EffectStartAnswer::Fresh
                               : pick < 19 ? sim::EffectStartAnswer::Recycled
                                           : sim::EffectStartAnswer::None;
}

// Follows what the plug-in reports rather than which key was pressed, so a press it ignored does
// not mislead the player. The texts must match the plug-in's messages exactly.
void SessionPlayer::Heard(const sim::TraceCall& call) {
  if (!call.Is("ShowMessage")) return;
  const std::string message = sim::TextArg(call, 1);
  if (message == "Nitro Disabled") nitroOff_ = true;
  if (message == "Nitro Enabled") nitroOff_ = false;
}

void SessionPlayer::Advance() {
  sim::GameState& game = host_.state();
  // The countdown stands first so that it runs every frame; behind the other test,
  // short-circuiting could skip it. A missing car matters only to a player who is in one.
  if (--framesInPlace_ <= 0 || (game.place != sim::PlayerPlace::OnFoot && !game.vehicle.exists)) {
    if (game.place == sim::PlayerPlace::OnFoot) {
      GetIn();
    } else {
      game.place = sim::PlayerPlace::OnFoot;
      // Drive does not run on foot, so a boost key still held here would stay held until the next
      // ride.
      game.boostHeld = false;
      boostFrames_ = 0;
      framesInPlace_ = Frames(30, 600);
    }
  }
  if (game.place != sim::PlayerPlace::OnFoot) Drive();
  PressHotkeys();
  MoveCamera();
  AnswerEffectStarts();
  game.frameMilliseconds = static_cast<std::uint32_t>(Frames(16, 50));
  if (Chance(0.00001)) game.timer = kWrapSoon;
  if (game.episode == 2 && Chance(0.0002)) {
    // Toggles the race script: erase returns 0 when it was not running, and only then is it
    // inserted.
    if (game.runningScripts.erase(kRaceScript) == 0) game.runningScripts.insert(kRaceScript);
  }
}

}  // namespace soak
