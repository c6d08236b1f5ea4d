// A plug-in build loaded on a fresh simulated host, for tests that play the game frame by frame
// and look at what the host saw. The fixture is parameterised by the build:
//
//   class Boost : public plugin_test::PluginTest {};
//   TEST_P(Boost, PushesTheCar) {
//     Load("[Defaults]\nNitroEnabled=1\n");
//     game().vehicle.speed = 20.0f;
//     game().boostHeld = true;
//     host().RunFrame();
//     EXPECT_EQ(LastFrame("ApplyForceToVehicle").size(), 1u);
//   }
//   INSTANTIATE_TEST_SUITE_P(Builds, Boost, plugin_test::kBothBuilds, plugin_test::BuildName);
//
// Every test ends by checking that the host saw no anomaly (no stray stop or release, no
// unknown native, no malformed call).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "simhost/sim_host.h"

namespace plugin_test {

inline const auto kBothBuilds = ::testing::Values(sim::Build::Nitro, sim::Build::BoostLegacy);

inline std::string BuildName(const ::testing::TestParamInfo<sim::Build>& info) {
  return std::string(sim::BuildName(info.param));
}

class PluginTest : public ::testing::TestWithParam<sim::Build> {
 protected:
  // Replaces the host by a fresh one with this settings file and loads the build on it, so each
  // call starts from load state. The player sits in the default car at a standstill in
  // episode 1, as sim::GameState starts.
  void Load(std::string_view settingsText) {
    host_.reset();
    host_ = std::make_unique<sim::SimHost>();
    host_->WriteSettings(settingsText);
    host_->Load(GetParam());
  }

  void TearDown() override {
    if (!host_) return;
    for (const std::string& anomaly : host_->Anomalies()) ADD_FAILURE() << anomaly;
  }

  bool Legacy() const { return GetParam() == sim::Build::BoostLegacy; }
  sim::SimHost& host() { return *host_; }
  const sim::SimHost& host() const { return *host_; }
  sim::GameState& game() { return host_->state(); }

  // The player's car at this speed, the boost control held or not.
  void Drive(float speed, bool boostHeld) {
    game().vehicle.speed = speed;
    game().boostHeld = boostHeld;
  }

  // One frame with these keys held down, then all keys up again.
  void PressForAFrame(std::initializer_list<std::int32_t> keys) {
    for (std::int32_t key : keys) host_->keyboard().Hold(key);
    host_->RunFrame();
    host_->keyboard().ReleaseAll();
  }

  // The calls of the last frame with this name, in order.
  std::vector<sim::TraceCall> LastFrame(std::string_view name) const {
    std::vector<sim::TraceCall> calls;
    for (const sim::TraceCall& call : host_->CallsInFrame(host_->Frame())) {
      if (call.name == name) calls.push_back(call);
    }
    return calls;
  }

  // The names of all calls of the last frame, in order.
  std::vector<std::string> LastFrameNames() const {
    std::vector<std::string> names;
    for (const sim::TraceCall& call : host_->CallsInFrame(host_->Frame())) {
      names.push_back(call.name);
    }
    return names;
  }

  // The texts the player was shown since the load, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const sim::TraceCall& call : host_->CallsNamed("ShowMessage")) {
      texts.push_back(sim::TextArg(call, 1));
    }
    return texts;
  }

  // Runs frames until `done` holds after one, at most `limit`; returns how many ran, or 0 when
  // `done` never held.
  int RunFramesUntil(const std::function<bool()>& done, int limit) {
    for (int count = 1; count <= limit; ++count) {
      host_->RunFrame();
      if (done()) return count;
    }
    return 0;
  }

 private:
  std::unique_ptr<sim::SimHost> host_;
};

}  // namespace plugin_test
