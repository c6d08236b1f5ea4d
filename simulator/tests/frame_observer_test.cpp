// How the simulator reads the plug-in's calls: effect starts and stops grouped with the source
// of their emitters, lost effects, and the gauge level taken from what was drawn.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "simulator/frame_observer.h"

namespace {

using sim::TraceCall;
using simulator::EventKind;
using simulator::FrameObserver;

// The first model of the preset table: its flame, splutter and burst emitters 1 and 2 sit at
// (-0.44, -2.70, -0.42) and (-0.54, -2.70, -0.42).
constexpr std::uint32_t kModel = 0x4B5C5320;
constexpr float kBoundsMinimumY = -2.5f;
constexpr std::int32_t kCar = 0x2001;

TraceCall Start(const std::string& name, std::int32_t handle, float x, float y, float z) {
  return {
      1, "StartEffectOnVehicle", 0x7475356F, {name, kCar, x, y, z, 0.0f, 0.0f, 0.0f, 1.0f}, handle};
}

TraceCall Puff(const std::string& name, float x, float y, float z) {
  return {1,
          "TriggerEffectOnVehicle",
          0x6337D904,
          {name, kCar, x, y, z, 0.0f, 0.0f, 0.0f, 1.0f},
          std::nullopt};
}

TraceCall Stop(std::int32_t handle) {
  return {1, "StopEffect", 0x53C54911, {handle}, std::nullopt};
}

TraceCall SlotRead(const std::string& section, const std::string& key, const std::string& value) {
  return {1,
          "GetPrivateProfileStringA",
          0,
          {section, key, std::string("0"), 8, std::string("./nitro.ini")},
          value};
}

TraceCall Drawn(const char* name, std::uint32_t hash, std::vector<sim::TraceValue> arguments) {
  return {1, name, hash, std::move(arguments), std::nullopt};
}

std::vector<std::string> EventTexts(const simulator::FrameView& view) {
  std::vector<std::string> texts;
  for (const auto& event : view.events) texts.push_back(event.text);
  return texts;
}

TEST(FrameObserver, GroupsEffectsByNameAndSourceOfTheirEmitters) {
  FrameObserver observer(kModel, kBoundsMinimumY);
  for (const auto& read : {SlotRead("Nitro3", "x1", "0.7"), SlotRead("Nitro3", "y1", "-2.1"),
                           SlotRead("Nitro3", "z1", "-0.3")}) {
    observer.Observe(read);
  }
  observer.Observe(Start("nitro_afterburner", 11, 0.7f, -2.1f, -0.3f));    // the custom slot
  observer.Observe(Start("nitro_afterburner", 12, 0.05f, -2.3f, -0.2f));   // the fallback
  observer.Observe(Start("nitro_afterburner", 13, -0.05f, -2.3f, -0.2f));  // the fallback
  observer.Observe(Start("nitro_burst_dub", 14, -0.54f, -2.7f, -0.42f));   // a preset

  const auto view = observer.TakeFrame();

  EXPECT_EQ(EventTexts(view), (std::vector<std::string>{
                                  "flames started: 1 × nitro_afterburner (custom slot 3)",
                                  "flames started: 2 × nitro_afterburner (fallback)",
                                  "bursts started: 1 × nitro_burst_dub (preset)",
                              }));
  EXPECT_EQ(view.flames, 3);
  EXPECT_EQ(view.bursts, 1);
}

// Each effect of a frame, started or triggered, is placed with its source and emitter number,
// as the plug-in numbers it: the emitter of a custom slot or a preset row, 1 and 4 for the
// fallback pair, the place among the extra-switched model's three emitters. A place that is no
// preset row of the car's model, no custom emitter and not the fallback is one the plug-in has
// built in.
TEST(FrameObserver, PlacesEveryEffectWithItsSourceAndEmitterNumber) {
  FrameObserver observer(kModel, kBoundsMinimumY);
  for (const auto& read : {SlotRead("Nitro10", "x2", "0.7"), SlotRead("Nitro10", "y2", "-2.1"),
                           SlotRead("Nitro10", "z2", "-0.3")}) {
    observer.Observe(read);
  }
  observer.Observe(Start("nitro_afterburner", 11, 0.7f, -2.1f, -0.3f));
  observer.Observe(Start("nitro_afterburner", 12, -0.54f, -2.7f, -0.42f));
  observer.Observe(Start("nitro_afterburner", 13, 0.18f, -0.55f, -0.29f));
  observer.Observe(Start("nitro_afterburner", 14, 0.18f, -0.68f, -0.30f));
  observer.Observe(Start("nitro_burst_dub", 15, 0.18f, -0.68f, -0.30f));
  observer.Observe(Puff("nitro_splutter", -0.05f, -2.3f, -0.2f));
  observer.Observe(Puff("nitro_splutter", -0.44f, -2.7f, -0.42f));

  const auto view = observer.TakeFrame();

  using simulator::EffectFamily;
  const std::vector<std::tuple<EffectFamily, std::string, int>> expected = {
      {EffectFamily::Flame, "custom slot 10", 2}, {EffectFamily::Flame, "preset", 2},
      {EffectFamily::Flame, "hard-coded", 1},     {EffectFamily::Flame, "hard-coded", 2},
      {EffectFamily::Burst, "hard-coded", 2},     {EffectFamily::Splutter, "fallback", 4},
      {EffectFamily::Splutter, "preset", 1},
  };
  std::vector<std::tuple<EffectFamily, std::string, int>> placed;
  for (const auto& effect : view.placed)
    placed.emplace_back(effect.family, effect.source, effect.number);
  EXPECT_EQ(placed, expected);
  EXPECT_EQ(view.puffs, 2);
}

TEST(FrameObserver, ReportsOnlyStopsOfRunningEffectsAndKeepsEffectsLostToARestart) {
  FrameObserver observer(kModel, kBoundsMinimumY);
  observer.Observe(Start("nitro_afterburner", 11, -0.44f, -2.7f, -0.42f));
  observer.TakeFrame();
  // Started again in the same place while running: the first handle is lost to the plug-in.
  observer.Observe(Start("nitro_afterburner", 12, -0.44f, -2.7f, -0.42f));
  observer.Observe(Stop(12));
  observer.Observe(Stop(12));  // a handle that no longer runs: no event
  observer.Observe(Stop(0));

  const auto view = observer.TakeFrame();

  EXPECT_EQ(EventTexts(view), (std::vector<std::string>{
                                  "flames stopped: 1 × nitro_afterburner",
                                  "flames started: 1 × nitro_afterburner (preset)",
                              }));
  ASSERT_EQ(observer.Running().size(), 1u);
  EXPECT_TRUE(observer.Running().at(11).superseded);
}

struct GaugeCase {
  const char* name;
  TraceCall call;
  simulator::GaugeDisplay display;
  std::optional<float> gauge;
};

const GaugeCase kGaugeCases[] = {
    {"fill_window_top_gives_the_level",
     Drawn("DrawSpriteUV", 0x2D1D17C9,
           {1, 0.25f, 0.9f, 0.022f, 0.05f, 0.0f, 0.25f, 1.0f, 1.0f, 0.0f, 0, 255, 255, 255}),
     simulator::GaugeDisplay::Bar, 75.0f},
    {"sprite_alone_is_a_bar_without_a_level",
     Drawn("DrawSprite", 0x1FEC16B0, {1, 0.25f, 0.862f, 0.022f, 0.109f, 0.0f, 255, 255, 255, 38}),
     simulator::GaugeDisplay::Bar, std::nullopt},
    {"readout_number",
     Drawn("DisplayTextWithString", 0x247F4D85,
           {0.2f, 0.85f, std::string("STRING"), std::string("63")}),
     simulator::GaugeDisplay::Number, 63.0f},
};

class GaugeReading : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeReading, TakesTheLevelFromWhatWasDrawn) {
  FrameObserver observer(kModel, kBoundsMinimumY);
  observer.Observe(GetParam().call);
  const auto view = observer.TakeFrame();
  EXPECT_EQ(view.display, GetParam().display);
  EXPECT_EQ(view.gauge, GetParam().gauge);
}

INSTANTIATE_TEST_SUITE_P(Calls, GaugeReading, ::testing::ValuesIn(kGaugeCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
