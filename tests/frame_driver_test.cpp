// The frame driver on the simulated host, in both builds: when the car is pushed, how the gauge
// drains and refills as the player sees it, where the driver stops, and which natives a boosting
// frame asks of the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/plugin_fixture.h"

namespace {

using plugin_test::PluginTest;

constexpr const char* kUnlimitedSettings = "[Defaults]\nNitroEnabled=1\n";
constexpr const char* kLimitSettings = "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n";
constexpr float kFast = 20.0f;
constexpr std::int32_t kBaseGame = 0;
constexpr std::int32_t kToggleKey = 120;  // F9

// The top speed of the default settings, as the loader works it out.
const float kDefaultTopSpeed = static_cast<float>(250 / double{3.6f});

class FrameDriver : public PluginTest {
 protected:
  bool Pushed() const { return !LastFrame("ApplyForceToVehicle").empty(); }

  // The number the base game shows this frame, or "" when none is drawn.
  std::string Readout() const {
    const auto texts = LastFrame("DisplayTextWithString");
    return texts.empty() ? "" : sim::TextArg(texts.back(), 3);
  }

  int Burning(const std::string& effect) const {
    int count = 0;
    for (const auto& [handle, running] : host().Resources().RunningEffects()) {
      if (running.name == effect) ++count;
    }
    return count;
  }

  // The natives of the last frame, without the system calls of the hotkeys.
  std::vector<std::string> LastFrameNatives() const {
    std::vector<std::string> names;
    for (const sim::TraceCall& call : host().CallsInFrame(host().Frame())) {
      if (call.hash != 0) names.push_back(call.name);
    }
    return names;
  }
};

TEST_P(FrameDriver, LimitModeDrainsTheGaugeToEmptyAndRefillsItWhileRolling) {
  Load(kLimitSettings);
  game().episode = kBaseGame;  // the number shows the gauge in both builds
  Drive(kFast, true);

  EXPECT_EQ(RunFramesUntil([&] { return !Pushed(); }, 200), 93)
      << "the boost acts on 92 consecutive frames";
  EXPECT_TRUE(host().Resources().RunningEffects().empty())
      << "a low gauge stops the flames and the bursts";
  EXPECT_EQ(sim::TextArg(host().CallsNamed("DisplayTextWithString").at(91), 3), "44")
      << "the last push and the low-gauge step of that frame leave about 44.2";
  EXPECT_EQ(RunFramesUntil([&] { return Readout() == "0"; }, 200), 72)
      << "73 frames after the last push the gauge is empty";
  host().RunFrames(20);
  EXPECT_EQ(host().CallsNamed("ApplyForceToVehicle").size(), 92u)
      << "a low gauge refuses the boost while the control stays held";

  // Rolling refills it; above 45 the boost is allowed again.
  Drive(kFast, false);
  host().RunFrames(473);
  Drive(kFast, true);
  host().RunFrame();
  EXPECT_FALSE(Pushed()) << "473 refill frames stay at or below 45";
  Drive(kFast, false);
  host().RunFrame();
  EXPECT_TRUE(host().Resources().RunningEffects().empty());
  host().RunFrame();
  EXPECT_FALSE(host().Resources().RunningEffects().empty()) << "past 45 the flames come back";
  Drive(kFast, true);
  host().RunFrame();
  EXPECT_TRUE(Pushed()) << "the 474th refill frame passes 45";
}

// What a frame at a given speed does, the boost control held, from a full gauge. Only below
// 12.5 is the car slow: there the flames are stopped every frame (and, between the two flame
// speeds, started again).
TEST_P(FrameDriver, SpeedThresholdsAreStrict) {
  const float aboveBoostSpeed = std::nextafter(12.5f, 13.0f);
  const float belowTopSpeed = std::nextafter(kDefaultTopSpeed, 0.0f);
  const struct {
    const char* settings;
    float speed;
    bool pushed;
    bool flames;
    bool flamesStopped;
  } cases[] = {
      {kLimitSettings, 12.0f, false, false, false},
      {kLimitSettings, std::nextafter(12.0f, 13.0f), false, true, true},
      {kLimitSettings, 12.25f, false, true, true},
      {kLimitSettings, 12.5f, false, true, false},
      {kLimitSettings, aboveBoostSpeed, true, true, false},
      {kUnlimitedSettings, 12.25f, false, false, false},
      {kUnlimitedSettings, 12.5f, false, false, false},
      {kUnlimitedSettings, aboveBoostSpeed, true, true, false},
      {kUnlimitedSettings, belowTopSpeed, true, true, false},
      {kUnlimitedSettings, kDefaultTopSpeed, false, true, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.settings) + " speed " + std::to_string(row.speed));
    Load(row.settings);
    Drive(row.speed, true);
    host().RunFrames(2);
    EXPECT_EQ(Pushed(), row.pushed);
    EXPECT_EQ(Burning("nitro_afterburner") > 0, row.flames);
    EXPECT_EQ(!LastFrame("StopEffect").empty(), row.flamesStopped);
  }
}

TEST_P(FrameDriver, BetweenTheFlameSpeedsLimitModeRestartsTheFlamesEveryFrame) {
  Load(kLimitSettings);
  Drive(12.25f, false);
  host().RunFrame();
  const int flames = Burning("nitro_afterburner");
  ASSERT_GT(flames, 0);

  for (int frame = 0; frame < 3; ++frame) {
    host().RunFrame();
    EXPECT_EQ(LastFrame("StopEffect").size(), static_cast<std::size_t>(flames));
    EXPECT_EQ(LastFrame("StartEffectOnVehicle").size(), static_cast<std::size_t>(flames));
    EXPECT_EQ(Burning("nitro_afterburner"), flames) << "the stopped flames are not left behind";
  }
}

TEST_P(FrameDriver, RefillsOnlyAboveTheBoostSpeed) {
  const struct {
    float speed;
    const char* shown;
  } cases[] = {{5.0f, "94"}, {12.5f, "94"}, {std::nextafter(12.5f, 13.0f), "100"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.speed);
    Load(kLimitSettings);
    game().episode = kBaseGame;
    Drive(kFast, true);
    host().RunFrames(10);
    Drive(row.speed, false);
    host().RunFrames(100);
    EXPECT_EQ(Readout(), row.shown);
  }
}

// Each of these fails a boost test or leaves the driver before the boost: no push, no bursts.
TEST_P(FrameDriver, OnlyThePlayersOwnEligibleCarIsBoosted) {
  const struct {
    const char* name;
    void (*set)(sim::GameState&);
  } cases[] = {
      {"model 0x2FBC4D30", [](sim::GameState& game) { game.vehicle.model = 0x2FBC4D30; }},
      {"model 0x8B887FDB", [](sim::GameState& game) { game.vehicle.model = 0x8B887FDB; }},
      {"model 0xC6C3242D", [](sim::GameState& game) { game.vehicle.model = 0xC6C3242D; }},
      {"class A", [](sim::GameState& game) { game.classA.insert(game.vehicle.model); }},
      {"class B", [](sim::GameState& game) { game.classB.insert(game.vehicle.model); }},
      {"boost blocked", [](sim::GameState& game) { game.vehicle.boostBlocked = true; }},
      {"boost not ready", [](sim::GameState& game) { game.vehicle.boostReady = false; }},
      {"vehicle gone", [](sim::GameState& game) { game.vehicle.exists = false; }},
      {"passenger", [](sim::GameState& game) { game.place = sim::PlayerPlace::Passenger; }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Load(kUnlimitedSettings);
    Drive(kFast, true);
    row.set(game());
    host().RunFrames(3);
    EXPECT_TRUE(host().CallsNamed("ApplyForceToVehicle").empty());
    EXPECT_EQ(Burning("nitro_burst_dub"), 0);
  }
}

// The host's handles are any nonzero number, 1 as well; 0 is no vehicle at all, and the host is
// not asked whether it exists. In the second episode a boost also plays the host's sound on the
// car.
TEST_P(FrameDriver, AnyNonzeroVehicleHandleBoostsAndZeroIsNoVehicle) {
  const struct {
    std::int32_t handle;
    bool boosts;
  } cases[] = {{0, false}, {1, true}, {0x2001, true}};
  for (const auto& row : cases) {
    SCOPED_TRACE("handle " + std::to_string(row.handle));
    Load(kUnlimitedSettings);
    game().episode = 2;
    game().vehicle.handle = row.handle;
    Drive(kFast, true);
    host().RunFrames(2);
    EXPECT_EQ(Pushed(), row.boosts);
    EXPECT_EQ(host().CallsNamed("PlaySoundFromVehicle").size(), row.boosts ? 1u : 0u);
    EXPECT_EQ(host().CallsNamed("DoesVehicleExist").empty(), !row.boosts);
  }
}

TEST_P(FrameDriver, APassengerGetsTheTexturesButNoGauge) {
  Load(kLimitSettings);
  game().place = sim::PlayerPlace::Passenger;
  Drive(kFast, true);
  host().RunFrames(3);

  EXPECT_EQ(host().CallsNamed("LoadTextureDictionary").size(), 1u);
  EXPECT_TRUE(host().CallsNamed("DrawSprite").empty());
  EXPECT_TRUE(host().CallsNamed("ApplyForceToVehicle").empty());
}

TEST_P(FrameDriver, OnFootEverythingStopsAndTheTexturesGoUntilTheNextCar) {
  Load(kLimitSettings);
  Drive(kFast, true);
  host().RunFrames(3);
  ASSERT_FALSE(host().Resources().RunningEffects().empty());
  ASSERT_FALSE(host().Resources().LoadedTextures().empty());

  game().place = sim::PlayerPlace::OnFoot;
  host().RunFrames(3);
  EXPECT_TRUE(host().Resources().RunningEffects().empty());
  EXPECT_TRUE(host().Resources().LoadedDictionaries().empty());
  EXPECT_TRUE(host().Resources().LoadedTextures().empty());
  EXPECT_TRUE(LastFrame("GetCharacterVehicle").empty()) << "no vehicle is looked at on foot";
  EXPECT_TRUE(LastFrame("ReleaseTexture").empty()) << "what is released is not released again";

  game().place = sim::PlayerPlace::Driving;
  host().RunFrame();
  EXPECT_EQ(host().Resources().LoadedTextures().size(), 3u);
  EXPECT_EQ(host().CallsNamed("LoadTextureDictionary").size(), 2u);
}

// The host answers how many instances of the race script run; any number but 0 is a race, also
// one whose low byte is 0.
TEST_P(FrameDriver, DuringTheRaceOfTheSecondEpisodeOnlyTheHotkeysWork) {
  for (const std::uint32_t instances : {1u, 2u, 256u, 0x10000u}) {
    SCOPED_TRACE(std::to_string(instances) + " instances");
    Load(kLimitSettings);
    game().episode = 2;
    game().runningScripts.insert("racesp");
    game().scriptInstances = instances;
    Drive(kFast, true);
    host().RunFrames(2);
    EXPECT_EQ(LastFrameNatives(),
              (std::vector<std::string>{"GetPlayerIndex", "GetPlayerId", "GetPlayerCharacter",
                                        "GetCurrentEpisode", "IsScriptRunning"}));

    host().keyboard().Hold(kToggleKey);
    host().RunFrame();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Nitro Disabled"});
  }
}

TEST_P(FrameDriver, AnUnknownLimitModeGivesNoBoostNoFlamesAndNoGauge) {
  Load("[Defaults]\nNitroEnabled=1\nNitroLimit=2\n");
  game().episode = kBaseGame;
  Drive(kFast, true);
  host().RunFrames(3);

  EXPECT_TRUE(host().CallsNamed("ApplyForceToVehicle").empty());
  EXPECT_TRUE(host().CallsNamed("StartEffectOnVehicle").empty());
  EXPECT_TRUE(host().CallsNamed("LoadTextureDictionary").empty());
  EXPECT_TRUE(host().CallsNamed("DisplayTextWithString").empty());
}

TEST_P(FrameDriver, ABoostingFrameAsksTheHostInOrderAndPushesWithSixTenthsOfTheSpeed) {
  const float speed = 23.7f;
  Load(kLimitSettings);
  Drive(speed, true);
  host().RunFrames(2);

  const std::vector<std::string> natives = LastFrameNatives();
  const std::vector<std::string> upToThePush(
      natives.begin(), std::find(natives.begin(), natives.end(), "ApplyForceToVehicle") + 1);
  EXPECT_EQ(upToThePush,
            (std::vector<std::string>{
                "GetPlayerIndex",          "GetPlayerId",         "GetPlayerCharacter",
                "GetCurrentEpisode",       "SetHostSwitch",       "IsCharacterInAnyVehicle",
                "IsCharacterInAnyVehicle", "GetCharacterVehicle", "GetVehicleDriver",
                "GetCurrentEpisode",  // the textures are loaded already
                "DoesVehicleExist",        "GetVehicleSpeed",     "GetVehicleModel",
                "IsModelClassA",           "IsModelClassB",       "IsControlPressed",
                "IsCharacterInAnyVehicle", "GetCharacterVehicle", "IsVehicleBoostBlocked",
                "IsVehicleBoostReady",     "ApplyForceToVehicle"}));

  sim::TraceCall push = LastFrame("ApplyForceToVehicle").at(0);
  EXPECT_EQ(sim::FormatValue(push.arguments[3]),
            sim::FormatValue(static_cast<float>(double{0.6f} * speed)));
  push.arguments[3] = 0.0f;
  EXPECT_EQ(sim::FormatCall(push),
            "frame 2  ApplyForceToVehicle[0x3343A65B](8193, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1)");
  EXPECT_FALSE(host().HostSwitch()) << "the driver switches the host's own boost off";
}

TEST_P(FrameDriver, BurstsStartWithEachBoostAndStopWhenItIsReleased) {
  Load(kUnlimitedSettings);
  Drive(kFast, true);
  host().RunFrames(5);
  const std::size_t bursts = host().CallsNamed("StartEffectOnVehicle").size() -
                             static_cast<std::size_t>(Burning("nitro_afterburner"));
  ASSERT_GT(bursts, 0u);
  EXPECT_EQ(Burning("nitro_burst_dub"), static_cast<int>(bursts))
      << "started on the first boosting frame only";

  Drive(kFast, false);
  host().RunFrame();
  EXPECT_EQ(Burning("nitro_burst_dub"), 0);
  EXPECT_GT(Burning("nitro_afterburner"), 0) << "the flames burn on while the car is fast";

  Drive(kFast, true);
  host().RunFrame();
  EXPECT_EQ(Burning("nitro_burst_dub"), static_cast<int>(bursts));
}

// Slowing below the boost speed ends the boost as releasing the control does: with the control
// held throughout, the boost that follows starts its bursts and its sound again.
TEST_P(FrameDriver, ABoostAfterTheCarHasSlowedStartsAgain) {
  Load(kUnlimitedSettings);
  Drive(kFast, true);
  host().RunFrames(2);
  ASSERT_GT(Burning("nitro_burst_dub"), 0);
  Drive(10.0f, true);
  host().RunFrame();
  ASSERT_EQ(Burning("nitro_burst_dub"), 0);

  Drive(kFast, true);
  host().RunFrame();
  EXPECT_GT(Burning("nitro_burst_dub"), 0);
  EXPECT_EQ(host().CallsNamed("PlaySoundA").size(), 2u) << "the boost loop, once per boost";
}

INSTANTIATE_TEST_SUITE_P(Builds, FrameDriver, plugin_test::kBothBuilds, plugin_test::BuildName);

}  // namespace
