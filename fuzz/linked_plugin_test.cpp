// The plug-in linked into the fuzzers and started afresh for each input must behave exactly as a
// freshly loaded library: a forgotten piece of state would make the fuzzers' inputs depend on the
// ones before them. Each case plays one drive on the library and on the linked plug-in, started
// after another drive has left its state behind, and the host must see the same calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/linked_plugin.h"
#include "simhost/sim_host.h"

namespace {

// A drive through what the plug-in keeps between frames: the gauge drained and partly refilled,
// effects started and stopped, the gauge drawn, the hotkeys' lock, a settings reload, on foot,
// the second episode's host sound. It begins on foot, which stops every effect the plug-in
// holds, then boosts at once, and it ends boosting, holding effects and the host sound.
void Drive(sim::SimHost& host) {
  sim::GameState& game = host.state();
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
  game.boostHeld = true;
  host.RunFrames(30);
}

// Everything but the library's entry, which the linked plug-in has not.
std::vector<std::string> CallsBesideTheEntry(const sim::SimHost& host) {
  std::vector<std::string> calls;
  for (const sim::TraceCall& call : host.Trace()) {
    if (!call.Is("DllMain")) calls.push_back(sim::FormatCall(call));
  }
  return calls;
}

std::vector<std::string> LibraryCalls(const std::string& settings) {
  sim::SimHost host;
  host.WriteSettings(settings);
  host.Load(sim::Build::Nitro);
  Drive(host);
  return CallsBesideTheEntry(host);
}

std::vector<std::string> LinkedCalls(const std::string& settings, const std::string& before) {
  sim::SimHost host;
  host.WriteSettings(before);
  linked_plugin::Start(before);
  Drive(host);
  linked_plugin::Stop();
  host.Restart();
  host.WriteSettings(settings);
  linked_plugin::Start(settings);
  Drive(host);
  std::vector<std::string> calls = CallsBesideTheEntry(host);
  linked_plugin::Stop();
  return calls;
}

struct Case {
  const char* name;
  const char* settings;
  const char* before;  // the settings of the drive played first on the linked plug-in
};

constexpr Case kCases[] = {
    {"NoSettingsAfterLimitMode", "", "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n"},
    {"LimitModeAfterUnlimited", "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n",
     "[Defaults]\nNitroEnabled=1\n"},
    {"CustomSlotAfterAnother",
     "[Defaults]\nNitroEnabled=1\n[Nitro1]\nEnable=1\nModel=Turismo\nEnable1=1\nx1=0.5\n",
     "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n[Nitro2]\nEnable=1\nModel=Turismo\nEnable2=1\n"},
};

class LinkedPlugin : public ::testing::TestWithParam<Case> {};

TEST_P(LinkedPlugin, StartsLikeAFreshlyLoadedLibrary) {
  const Case& drive = GetParam();
  const std::vector<std::string> library = LibraryCalls(drive.settings);
  ASSERT_GT(library.size(), 100u);
  EXPECT_EQ(LinkedCalls(drive.settings, drive.before), library);
}

INSTANTIATE_TEST_SUITE_P(Drives, LinkedPlugin, ::testing::ValuesIn(kCases),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
