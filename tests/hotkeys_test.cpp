// The hotkeys on the simulated host, in both builds: which combination acts with the default
// keys, what each action changes and shows, and the lock-out on the host timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/plugin_fixture.h"

namespace {

using plugin_test::PluginTest;

constexpr std::int32_t kF9 = 120;
constexpr std::int32_t kT = 84;
constexpr std::int32_t kG = 71;
constexpr std::int32_t kRightAlt = 165;
constexpr std::int32_t kRightControl = 0xA3;
constexpr std::int32_t kLeftControl = 162;

constexpr const char* kUnlimitedSettings = "[Defaults]\nNitroEnabled=1\n";
constexpr const char* kLimitSettings = "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n";

class Hotkeys : public PluginTest {
 protected:
  bool LockedThisFrame() const { return !LastFrame("ResetTimer").empty(); }

  std::vector<std::uint64_t> FramesWithMessages() const {
    std::vector<std::uint64_t> frames;
    for (const sim::TraceCall& call : host().CallsNamed("ShowMessage")) {
      frames.push_back(call.frame);
    }
    return frames;
  }

  // The names of the last frame's calls from the first one named `first` on, with runs of the
  // same name folded into one.
  std::vector<std::string> LastFrameFrom(const std::string& first) const {
    const std::vector<std::string> names = LastFrameNames();
    std::vector<std::string> folded;
    for (auto name = std::find(names.begin(), names.end(), first); name != names.end(); ++name) {
      if (folded.empty() || folded.back() != *name) folded.push_back(*name);
    }
    return folded;
  }
};

// The player is on foot, so only the hotkeys act.
TEST_P(Hotkeys, TheDefaultKeysAndWhatEachCombinationDoes) {
  const struct {
    const char* name;
    const char* settings;
    std::initializer_list<std::int32_t> keys;
    std::vector<std::string> messages;
    bool locks;
  } cases[] = {
      {"F9 disables", kUnlimitedSettings, {kF9}, {"Nitro Disabled"}, true},
      {"F9 enables", "", {kF9}, {"Nitro Enabled"}, true},
      {"right Ctrl and F9", kUnlimitedSettings, {kRightControl, kF9}, {}, false},
      {"T in limit mode refills silently", kLimitSettings, {kT}, {}, true},
      {"T without limit mode only locks", kUnlimitedSettings, {kT}, {}, true},
      {"right Alt and T enable the limit",
       kUnlimitedSettings,
       {kRightAlt, kT},
       {"Nitro Limit Enabled"},
       true},
      {"right Alt and T disable the limit",
       kLimitSettings,
       {kRightAlt, kT},
       {"Nitro Limit Disabled"},
       true},
      {"right Alt and T turn limit mode 2 into 1",
       "[Defaults]\nNitroLimit=2\n",
       {kRightAlt, kT},
       {"Nitro Limit Enabled"},
       true},
      {"right Alt and G reload",
       kUnlimitedSettings,
       {kRightAlt, kG},
       {"Nitro Settings Reloaded"},
       true},
      {"G alone", kUnlimitedSettings, {kG}, {}, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Load(row.settings);
    game().place = sim::PlayerPlace::OnFoot;
    host().RunFrame();
    PressForAFrame(row.keys);
    EXPECT_EQ(Messages(), row.messages);
    EXPECT_EQ(LockedThisFrame(), row.locks);
  }
}

TEST_P(Hotkeys, MessagesAreShownForFiveSeconds) {
  Load(kUnlimitedSettings);
  PressForAFrame({kF9});
  const auto shown = LastFrame("ShowMessage");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(sim::FormatCall(shown[0]),
            "frame 1  ShowMessage[0x40D7612D](\"STRING\", \"Nitro Disabled\", 5000, 1)");
}

TEST_P(Hotkeys, TheRefillKeyFillsADrainedGauge) {
  Load(kLimitSettings);
  game().episode = 0;  // the gauge is shown as a number
  game().vehicle.speed = 20.0f;
  game().boostHeld = true;
  host().RunFrames(20);
  game().vehicle.speed = 5.0f;
  game().boostHeld = false;
  host().RunFrame();
  ASSERT_EQ(sim::TextArg(LastFrame("DisplayTextWithString").at(0), 3), "88");

  PressForAFrame({kT});
  host().RunFrame();
  EXPECT_EQ(sim::TextArg(LastFrame("DisplayTextWithString").at(0), 3), "100");

  // Refilled while driving fast: the refill puts the flames out and the next frame lights them.
  game().vehicle.speed = 20.0f;
  host().RunFrames(10);
  ASSERT_FALSE(host().Resources().RunningEffects().empty());
  PressForAFrame({kT});
  EXPECT_TRUE(host().Resources().RunningEffects().empty());
  host().RunFrame();
  EXPECT_FALSE(host().Resources().RunningEffects().empty());
}

// A held combination acts, stays locked while the timer is at most 250, re-arms on the first
// frame past it without reading keys, and acts again on the next.
TEST_P(Hotkeys, AHeldKeyActsAgainOnlyAfterTheLockOut) {
  const struct {
    std::uint32_t frameMilliseconds;
    std::uint32_t timerAfterAction;
    std::uint64_t secondAction;
  } cases[] = {
      {50, 0, 8},            // 250 at frame 6 still locks, 300 at frame 7 re-arms
      {33, 0, 10},           // 264 at frame 9 re-arms
      {250, 0, 4},           // exactly 250 at frame 2 still locks
      {251, 0, 3},           // past it at once
      {33, 0xFFFFFF00u, 3},  // the timer is compared as an unsigned number
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.frameMilliseconds);
    Load(kUnlimitedSettings);
    game().frameMilliseconds = row.frameMilliseconds;
    host().keyboard().Hold(kF9);
    host().RunFrame();
    game().timer = row.timerAfterAction;
    host().RunFrames(static_cast<int>(row.secondAction) - 1);

    EXPECT_EQ(FramesWithMessages(), (std::vector<std::uint64_t>{1, row.secondAction}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Nitro Disabled", "Nitro Enabled"}));
    for (const sim::TraceCall& read : host().CallsNamed("GetAsyncKeyState")) {
      EXPECT_TRUE(read.frame == 1 || read.frame == row.secondAction)
          << "keys read while locked: " << sim::FormatCall(read);
    }
  }
}

// The reload modifier counts when it was pressed since the previous frame, even if it is up now.
TEST_P(Hotkeys, ATappedModifierCountsAsTouched) {
  const struct {
    bool tapped;
    std::vector<std::string> messages;
  } cases[] = {{true, {"Nitro Settings Reloaded"}}, {false, {}}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.tapped);
    Load("[Defaults]\nReloadKey1=162\n");
    host().RunFrame();
    if (row.tapped) host().keyboard().Tap(kLeftControl);
    PressForAFrame({kG});
    EXPECT_EQ(Messages(), row.messages);
  }
}

TEST_P(Hotkeys, DisablingStopsEverythingTheBoostHolds) {
  Load(kLimitSettings);
  game().vehicle.speed = 20.0f;
  game().boostHeld = true;
  host().RunFrames(3);
  ASSERT_EQ(host().CurrentWave().name, "nitro.wav");

  PressForAFrame({kF9});
  EXPECT_EQ(LastFrameFrom("ResetTimer"),
            (std::vector<std::string>{"ResetTimer", "PlaySoundA", "StopEffect", "ReleaseTexture",
                                      "RemoveTextureDictionary", "StopSound", "ReleaseSoundId",
                                      "ReleaseAudioBank", "SetHostSwitch", "ShowMessage"}));
  EXPECT_EQ(sim::IntArg(LastFrame("ResetTimer").at(0), 0), 0) << "the lock-out counts from 0";
  EXPECT_EQ(host().CurrentWave().name, "");
  EXPECT_TRUE(host().HostSwitch());
  EXPECT_TRUE(host().Resources().RunningEffects().empty());
  EXPECT_TRUE(host().Resources().LoadedTextures().empty());

  host().RunFrames(10);
  EXPECT_EQ(host().CallsNamed("ApplyForceToVehicle").size(), 4u)
      << "the driver still boosts in the frame of the key, and never after it";
}

// Disabling leaves `flamesOn` set; enabling clears it, so the flames come back at once.
TEST_P(Hotkeys, ReEnablingBringsTheFlamesBack) {
  Load(kUnlimitedSettings);
  game().vehicle.speed = 20.0f;
  host().RunFrame();
  const std::size_t flames = host().Resources().RunningEffects().size();
  ASSERT_GT(flames, 0u);

  PressForAFrame({kF9});
  ASSERT_TRUE(host().Resources().RunningEffects().empty());
  host().RunFrames(10);
  PressForAFrame({kF9});
  host().RunFrame();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Nitro Disabled", "Nitro Enabled"}));
  EXPECT_EQ(host().Resources().RunningEffects().size(), flames);
}

// The reload applies the start state again: with NitroEnabled=1 a disabled boost is back on.
TEST_P(Hotkeys, TheReloadSwitchesADisabledBoostBackOn) {
  Load(kUnlimitedSettings);
  Drive(20.0f, true);
  PressForAFrame({kF9});
  host().RunFrames(10);
  ASSERT_TRUE(LastFrame("ApplyForceToVehicle").empty());

  PressForAFrame({kRightAlt, kG});
  host().RunFrame();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Nitro Disabled", "Nitro Settings Reloaded"}));
  EXPECT_EQ(LastFrame("ApplyForceToVehicle").size(), 1u);
}

TEST_P(Hotkeys, TheLimitToggleLoadsAndReleasesTheTexturesEvenWhileDisabled) {
  Load("");
  game().place = sim::PlayerPlace::OnFoot;
  PressForAFrame({kRightAlt, kT});
  EXPECT_EQ(host().Resources().LoadedTextures().size(), 3u);

  host().RunFrames(10);
  PressForAFrame({kRightAlt, kT});
  EXPECT_TRUE(host().Resources().LoadedTextures().empty());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Nitro Limit Enabled", "Nitro Limit Disabled"}));
}

// The driver follows the toggle from the next frame: the gauge is drawn only in limit mode.
TEST_P(Hotkeys, TheLimitToggleTakesTheGaugeAwayAndBringsItBack) {
  Load(kLimitSettings);
  game().vehicle.speed = 20.0f;
  game().boostHeld = true;
  host().RunFrame();
  ASSERT_FALSE(LastFrame("DrawSprite").empty());

  PressForAFrame({kRightAlt, kT});
  host().RunFrame();
  EXPECT_TRUE(LastFrame("DrawSprite").empty());
  EXPECT_TRUE(host().Resources().LoadedTextures().empty());

  host().RunFrames(10);  // past the keys' lock-out
  PressForAFrame({kRightAlt, kT});
  host().RunFrame();
  EXPECT_FALSE(LastFrame("DrawSprite").empty());
}

INSTANTIATE_TEST_SUITE_P(Builds, Hotkeys, plugin_test::kBothBuilds, plugin_test::BuildName);

}  // namespace
