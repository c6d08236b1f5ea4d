// The plug-in linked into the fuzzers and started afresh for each input must behave exactly as a
// freshly loaded library: a forgotten piece of state would make the fuzzers' inputs depend on the
// ones before them. Each case plays one drive on the library and on the linked plug-in, started
// after another drive has left its state behind, and the host must see the same calls. Built once
// for each build.
//
// Which of the restart's resets these drives show (each left out in turn, in both builds): the
// gauge, the boost's start and flame flags, the flame and burst handles, the bar's level, the
// textures' loaded flag, the host sound's id, the wave flag, the boost switch and the pending slot
// load. No drive can show the others: the settings and the limit mode are read again at the
// start, the custom slots on the first frame; the vehicle and its speed are asked every frame
// before use; the readout's text and the texture handles are written before they are read; the
// draining flag is read only below 45, which the gauge reaches only by boosting frames, each of
// which sets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linked/linked_plugin.h"
#include "shell/build_variant.h"
#include "simhost/sim_host.h"

namespace {

// A drive through what the plug-in keeps between frames: the gauge drained and partly refilled,
// effects started and stopped, the gauge drawn, the hotkeys' lock, a settings reload, on foot,
// the second episode's host sound. It begins on foot in the given episode, which stops every
// effect the plug-in holds, then boosts at once; it ends with a boost in the second episode and
// then one in the first, holding effects, the host sound's id and the wave sound.
void Drive(sim::SimHost& host, std::int32_t episode) {
  sim::GameState& game = host.state();
  game.episode = episode;
  game.vehicle.speed = 30.0f;
  game.place = sim::PlayerPlace::OnFoot;
  host.RunFrames(2);
  game.place = sim::PlayerPlace::Driving;
  game.boostHeld = true;
  host.RunFrames(120);
  game.boostHeld = false;
  host.RunFrames(40);
  host.keyboard().Tap(165);  // the settings reload: right Alt and G
  host.keyboard().Tap(71);
  host.RunFrames(3);
  host.keyboard().Tap(120);  // the boost off and on again
  host.RunFrames(2);
  host.keyboard().Tap(120);
  host.RunFrames(20);
  game.place = sim::PlayerPlace::OnFoot;
  host.RunFrames(3);
  game.place = sim::PlayerPlace::Driving;
  game.episode = 2;
  game.vehicle.speed = 10.0f;  // the flames stay out after a walk until the car has slowed
  host.RunFrame();
  game.vehicle.speed = 30.0f;
  game.boostHeld = true;
  host.RunFrames(30);
  game.boostHeld = false;
  host.RunFrame();
  game.episode = 1;  // a boost with the wave sound
  game.boostHeld = true;
  host.RunFrames(5);
}

// Everything but the library's entry, which the linked plug-in has not.
std::vector<std::string> CallsBesideTheEntry(const sim::SimHost& host) {
  std::vector<std::string> calls;
  for (const sim::TraceCall& call : host.Trace()) {
    if (!call.Is("DllMain")) calls.push_back(sim::FormatCall(call));
  }
  return calls;
}

struct Case {
  const char* name;
  const char* settings;
  const char* before;  // the settings of the drive played first on the linked plug-in
  std::int32_t episode;
};

std::vector<std::string> LibraryCalls(const Case& drive) {
  sim::SimHost host;
  host.WriteSettings(drive.settings);
  host.Load(legacyBuild ? sim::Build::BoostLegacy : sim::Build::Nitro);
  Drive(host, drive.episode);
  return CallsBesideTheEntry(host);
}

std::vector<std::string> LinkedCalls(const Case& drive) {
  sim::SimHost host;
  host.WriteSettings(drive.before);
  linked_plugin::Start(drive.before);
  Drive(host, drive.episode);
  linked_plugin::Stop();
  host.Restart();
  host.WriteSettings(drive.settings);
  linked_plugin::Start(drive.settings);
  Drive(host, drive.episode);
  std::vector<std::string> calls = CallsBesideTheEntry(host);
  linked_plugin::Stop();
  return calls;
}

constexpr Case kCases[] = {
    {"NoSettingsAfterLimitMode", "", "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n", 1},
    {"LimitModeAfterUnlimited", "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n",
     "[Defaults]\nNitroEnabled=1\n", 1},
    {"CustomSlotAfterAnother",
     "[Defaults]\nNitroEnabled=1\n[Nitro1]\nEnable=1\nModel=Turismo\nEnable1=1\nx1=0.5\n",
     "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n[Nitro2]\nEnable=1\nModel=Turismo\nEnable2=1\n", 1},
    // The base game shows the gauge as a number in limit mode.
    {"BaseGameLimitModeAfterItself", "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n",
     "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n", 0},
};

class LinkedPlugin : public ::testing::TestWithParam<Case> {};

TEST_P(LinkedPlugin, StartsLikeAFreshlyLoadedLibrary) {
  const Case& drive = GetParam();
  const std::vector<std::string> library = LibraryCalls(drive);
  ASSERT_GT(library.size(), 100u);
  EXPECT_EQ(LinkedCalls(drive), library);
}

INSTANTIATE_TEST_SUITE_P(Drives, LinkedPlugin, ::testing::ValuesIn(kCases),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
