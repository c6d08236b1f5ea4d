// A player for the soak: drives the simulated game the way people play, at random but within
// reason. They get into cars of every kind (table models, the hard-coded ones, custom-slot
// models, unknown ones, now and then one that may not boost), accelerate, hold the boost for a
// moment or until the gauge is gone, cruise, brake, get out; they press the hotkeys now and
// then; the camera comes close and goes away. The host, for its part, sometimes answers effect
// starts with 0 or with a recycled handle and lets its timer wrap around.
#pragma once

#include <cstdint>
#include <random>

#include "simhost/sim_host.h"

namespace soak {

// The custom slots every soak settings file names, so that the player can drive their models.
inline constexpr const char* kSlotModels[] = {"Sultan", "Banshee"};

class SessionPlayer {
 public:
  SessionPlayer(sim::SimHost& host, std::uint64_t seed);
  // Sets the game for the next frame.
  void Advance();
  // What the host was asked; the player reads the hotkey messages from it.
  void Heard(const sim::TraceCall& call);

 private:
  void GetIn();
  void Drive();
  void ChooseBoost();
  void PressHotkeys();
  void MoveCamera();
  void AnswerEffectStarts();
  std::uint32_t AnyModel();
  bool Chance(double probability);
  int Frames(int least, int most);

  sim::SimHost& host_;
  std::mt19937_64 random_;
  int framesInPlace_ = 0;
  int boostFrames_ = 0;
  int hotkeyFrames_ = 0;
  bool nitroOff_ = false;
  float targetSpeed_ = 0.0f;
};

}  // namespace soak
