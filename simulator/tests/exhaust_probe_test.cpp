// Where the exhaust picture puts the emitters: found by watching the plug-in on the simulated
// host, so they are the plug-in's own effect starts, with the source and number of each emitter.
#include "simulator/exhaust_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "simulator/exhaust_picture.h"

namespace {

using simulator::EffectFamily;
using simulator::PlacedEffect;

struct Expected {
  EffectFamily family;
  std::string name;
  std::string source;
  int number;
  sim::Vec3 offset;
  sim::Vec3 rotation;
  float scale;
};

using Row = std::tuple<EffectFamily, std::string, std::string, int, int, float, float, float, float,
                       float, float, float>;

// A custom slot's emitter names its slot as a number too, which the page turns its slot editor to.
int SlotOfSource(const std::string& source) {
  const std::string prefix = "custom slot ";
  return source.rfind(prefix, 0) == 0 ? std::stoi(source.substr(prefix.size())) : 0;
}

Row AsRow(const Expected& e) {
  return {e.family,   e.name,     e.source,     SlotOfSource(e.source), e.number,     e.offset.x,
          e.offset.y, e.offset.z, e.rotation.x, e.rotation.y,           e.rotation.z, e.scale};
}

Row AsRow(const PlacedEffect& e) {
  return {e.family,   e.name,     e.source,     e.slot,       e.number,     e.offset.x,
          e.offset.y, e.offset.z, e.rotation.x, e.rotation.y, e.rotation.z, e.scale};
}

std::vector<Row> Sorted(std::vector<Row> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The first model of the preset table.
constexpr const char* kTableModel = "[vehicle]\nmodel = 0x4B5C5320\n";

struct ProbeCase {
  const char* name;
  std::string scenario;
  bool boosted;
  std::vector<Expected> expected;
};

constexpr auto F = EffectFamily::Flame;
constexpr auto B = EffectFamily::Burst;
constexpr auto S = EffectFamily::Splutter;

const ProbeCase kCases[] = {
    {"custom_slot_emitters_where_the_slot_puts_them",
     "settings = \"\"\"\n[Defaults]\nNitroEnabled=1\n[Nitro1]\nEnable=1\nModel=Turismo\n"
     "Enable1=1\nx1=0.3\ny1=-2.2\nz1=0.1\nrz1=20\nEnable3=1\nx3=-0.3\ny3=-2.2\nz3=0.1\n\"\"\"\n"
     "[vehicle]\nmodel = \"Turismo\"\n",
     true,
     {{F, "nitro_afterburner", "custom slot 1", 1, {0.3f, -2.2f, 0.1f}, {0, 0, 20}, 1},
      {F, "nitro_afterburner", "custom slot 1", 3, {-0.3f, -2.2f, 0.1f}, {0, 0, 0}, 1},
      {B, "nitro_burst_dub", "custom slot 1", 1, {0.3f, -2.2f, 0.1f}, {0, 0, 20}, 1},
      {B, "nitro_burst_dub", "custom slot 1", 3, {-0.3f, -2.2f, 0.1f}, {0, 0, 0}, 1},
      {S, "nitro_splutter_dub", "custom slot 1", 1, {0.3f, -2.2f, 0.1f}, {0, 0, 20}, 1},
      {S, "nitro_splutter_dub", "custom slot 1", 3, {-0.3f, -2.2f, 0.1f}, {0, 0, 0}, 1}}},
    // The boost is off at load: the probe switches it on with the key the settings name.
    {"boost_switched_on_with_its_own_key",
     std::string("settings = \"[Defaults]\\nNitroEnable=119\\n\"\n") + kTableModel,
     true,
     {{F, "nitro_afterburner", "preset", 1, {-0.44f, -2.7f, -0.42f}, {0, 0, 0}, 1},
      {F, "nitro_afterburner", "preset", 2, {-0.54f, -2.7f, -0.42f}, {0, 0, 0}, 1},
      {B, "nitro_burst_dub", "preset", 1, {-0.44f, -2.7f, -0.42f}, {0, 0, 0}, 1},
      {B, "nitro_burst_dub", "preset", 2, {-0.54f, -2.7f, -0.42f}, {0, 0, 0}, 1},
      {S, "nitro_splutter", "preset", 1, {-0.44f, -2.7f, -0.42f}, {0, 0, 0}, 1},
      {S, "nitro_splutter", "preset", 2, {-0.54f, -2.7f, -0.42f}, {0, 0, 0}, 1}}},
    {"base_game_substitutes_with_the_bursts_turned",
     std::string("episode = 0\nsettings = \"[Defaults]\\nNitroEnabled=1\\n\"\n") + kTableModel,
     true,
     {{F, "ambient_cig_smoke", "preset", 1, {-0.44f, -2.7f, -0.42f}, {0, 0, 0}, 5},
      {F, "ambient_cig_smoke", "preset", 2, {-0.54f, -2.7f, -0.42f}, {0, 0, 0}, 5},
      {B, "shot_gas_canister", "preset", 1, {-0.44f, -2.7f, -0.42f}, {90, 0, 0}, 0.3f},
      {B, "shot_gas_canister", "preset", 2, {-0.54f, -2.7f, -0.42f}, {90, 0, 0}, 0.3f},
      {S, "nitro_splutter", "preset", 1, {-0.44f, -2.7f, -0.42f}, {0, 0, 0}, 1},
      {S, "nitro_splutter", "preset", 2, {-0.54f, -2.7f, -0.42f}, {0, 0, 0}, 1}}},
    {"unknown_model_falls_back_inside_the_rear_of_its_box",
     "settings = \"[Defaults]\\nNitroEnabled=1\\n\"\n[vehicle]\nmodel = 0x12345678\n"
     "bounds_min = [-1.0, -3.0, -0.7]\nbounds_max = [1.0, 3.0, 0.9]\n",
     true,
     {{F, "nitro_afterburner", "fallback", 1, {0.05f, -2.8f, -0.2f}, {0, 0, 0}, 1},
      {F, "nitro_afterburner", "fallback", 4, {-0.05f, -2.8f, -0.2f}, {0, 0, 0}, 1},
      {B, "nitro_burst_dub", "fallback", 1, {0.05f, -2.8f, -0.2f}, {0, 0, 0}, 1},
      {B, "nitro_burst_dub", "fallback", 4, {-0.05f, -2.8f, -0.2f}, {0, 0, 0}, 1},
      {S, "nitro_splutter", "fallback", 1, {0.05f, -2.8f, -0.2f}, {0, 0, 0}, 1},
      {S, "nitro_splutter", "fallback", 4, {-0.05f, -2.8f, -0.2f}, {0, 0, 0}, 1}}},
    // Below the car's speed the top speed allows no push, yet the flames burn: they are shown,
    // and no bursts or puffs.
    {"flames_without_a_boost_under_a_low_top_speed",
     std::string("settings = \"[Defaults]\\nNitroEnabled=1\\nNitroMaxSpeed=40\\n\"\n") +
         kTableModel,
     false,
     {{F, "nitro_afterburner", "preset", 1, {-0.44f, -2.7f, -0.42f}, {0, 0, 0}, 1},
      {F, "nitro_afterburner", "preset", 2, {-0.54f, -2.7f, -0.42f}, {0, 0, 0}, 1}}},
};

class ExhaustProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ExhaustProbe, FindsEveryEmitterThePluginUses) {
  const ProbeCase& probe = GetParam();
  const auto scenario = simulator::ParseScenario("seconds = 1\n" + probe.scenario, "probe.toml");

  const auto emitters = simulator::ProbeExhausts(scenario, sim::Build::Nitro);

  EXPECT_EQ(emitters.boosted, probe.boosted);
  std::vector<Row> found, expected;
  for (const auto& effect : emitters.effects) found.push_back(AsRow(effect));
  for (const auto& effect : probe.expected) expected.push_back(AsRow(effect));
  EXPECT_EQ(Sorted(found), Sorted(expected));
}

INSTANTIATE_TEST_SUITE_P(Cars, ExhaustProbe, ::testing::ValuesIn(kCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The picture's emitters are the effect starts and puffs the plug-in asks the host for, call for
// call: the same drive on a bare host records the same places, rotations, names and scales.
TEST(ExhaustProbe, MatchesTheEffectStartsOfTheSampleCustomSlot) {
  const auto scenario = simulator::LoadScenario(std::string(SCENARIO_DIR) + "/custom_slot.toml");
  const auto emitters = simulator::ProbeExhausts(scenario, sim::Build::Nitro);

  sim::SimHost host;
  host.WriteSettings(scenario.settings.text);
  host.state().vehicle.model = scenario.vehicle.model;
  host.state().vehicle.speed = 13.0f;
  host.state().boostHeld = true;
  host.Load(sim::Build::Nitro);
  host.RunFrame();
  using Call = std::tuple<std::string, float, float, float, float, float, float, float>;
  auto AsCall = [](const std::string& name, const sim::Vec3& at, const sim::Vec3& turn,
                   float scale) {
    return Call{name, at.x, at.y, at.z, turn.x, turn.y, turn.z, scale};
  };
  std::vector<Call> calls, drawn;
  for (const auto& call : host.Trace()) {
    if (!call.Is("StartEffectOnVehicle") && !call.Is("TriggerEffectOnVehicle")) continue;
    calls.push_back(AsCall(sim::TextArg(call, 0),
                           {sim::FloatArg(call, 2), sim::FloatArg(call, 3), sim::FloatArg(call, 4)},
                           {sim::FloatArg(call, 5), sim::FloatArg(call, 6), sim::FloatArg(call, 7)},
                           sim::FloatArg(call, 8)));
  }
  host.Unload();
  for (const auto& effect : emitters.effects) {
    drawn.push_back(AsCall(effect.name, effect.offset, effect.rotation, effect.scale));
  }
  ASSERT_EQ(calls.size(), 6u) << "two flames, two bursts and two puffs";
  std::sort(calls.begin(), calls.end());
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, calls);
}

// Arrows point the way the effect does: the car's rear, turned.
TEST(EffectDirection, TurnsTheRearByTheEmitterRotation) {
  struct Turn {
    sim::Vec3 rotation;
    sim::Vec3 direction;
  };
  const Turn turns[] = {
      {{0, 0, 0}, {0, -1, 0}},   {{0, 0, 90}, {1, 0, 0}},  // towards the car's right side
      {{0, 0, -90}, {-1, 0, 0}},                           // towards its left side
      {{90, 0, 0}, {0, 0, -1}},                            // down
      {{-90, 0, 0}, {0, 0, 1}},                            // up
      {{0, 45, 0}, {0, -1, 0}},  // a turn about the car's length leaves the rear as it is
  };
  for (const Turn& turn : turns) {
    const sim::Vec3 direction = simulator::EffectDirection(turn.rotation);
    EXPECT_NEAR(direction.x, turn.direction.x, 1e-6);
    EXPECT_NEAR(direction.y, turn.direction.y, 1e-6);
    EXPECT_NEAR(direction.z, turn.direction.z, 1e-6);
  }
}

}  // namespace
