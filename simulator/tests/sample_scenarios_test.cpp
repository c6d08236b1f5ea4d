// Each sample scenario driven through both plug-in builds where it matters, and its summary
// checked against what the drive is meant to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simulator/drive.h"
#include "simulator/scenario.h"

namespace {

using simulator::DriveResult;
using simulator::EventKind;

struct SampleDrive {
  const char* file;
  sim::Build build;
  std::uint64_t boostFrames;
  int pushes;
  std::optional<float> gaugeMinimum;  // none: the gauge level is never visible
  std::vector<std::string> messages;
  std::map<std::string, int> runningAtEnd;
  const char* eventSeen;  // a line the timeline must show somewhere
};

void PrintTo(const SampleDrive& sample, std::ostream* out) {
  *out << sample.file << " on " << sim::BuildName(sample.build);
}

const SampleDrive kSamples[] = {
    // From a full gauge the boost lasts 92 frames; the rest drains to 0, then refills to 100.
    {"limit_boost.toml",
     sim::Build::Nitro,
     92,
     1,
     0.0f,
     {},
     {{"nitro_afterburner", 2}},
     "bursts started: 2 × nitro_burst_dub (preset)"},
    // The legacy build draws the bar without a fill: the level cannot be seen.
    {"limit_boost.toml",
     sim::Build::BoostLegacy,
     92,
     1,
     std::nullopt,
     {},
     {{"nitro_afterburner", 2}},
     "wave: nitrofade.wav (once)"},
    {"hotkeys.toml",
     sim::Build::Nitro,
     121,
     2,
     54.4f,
     {"\"Nitro Enabled\"", "\"Nitro Limit Enabled\"", "\"Nitro Settings Reloaded\"",
      "\"Nitro Disabled\""},
     {},
     "textures released: NitrousRED, NitrousOUTLINE, NitrousWhite, dictionary "
     "e1:/pc/textures/nitrohud"},
    // Three seconds of boost from a full gauge; the number shows whole levels.
    {"base_game_number.toml",
     sim::Build::Nitro,
     91,
     1,
     45.0f,
     {},
     {{"ambient_cig_smoke", 2}},
     "bursts started: 2 × shot_gas_canister (preset)"},
    {"base_game_number.toml",
     sim::Build::BoostLegacy,
     91,
     1,
     45.0f,
     {},
     {{"ambient_cig_smoke", 2}},
     "bursts started: 2 × shot_gas_canister (preset)"},
    {"custom_slot.toml",
     sim::Build::Nitro,
     60,
     1,
     std::nullopt,
     {},
     {{"nitro_afterburner", 2}},
     "flames started: 2 × nitro_afterburner (custom slot 1)"},
};

DriveResult Drive(const char* file, sim::Build build) {
  const auto scenario = simulator::LoadScenario(std::string(SCENARIO_DIR) + "/" + file);
  return simulator::RunDrive(scenario, {build, false, nullptr});
}

bool TimelineShows(const DriveResult& result, const std::string& text) {
  return std::any_of(result.frames.begin(), result.frames.end(), [&](const auto& frame) {
    return std::any_of(frame.events.begin(), frame.events.end(),
                       [&](const auto& event) { return event.text == text; });
  });
}

class SampleScenario : public ::testing::TestWithParam<SampleDrive> {};

TEST_P(SampleScenario, ShowsWhatTheDriveIsMeantToShow) {
  const SampleDrive& sample = GetParam();
  const DriveResult result = Drive(sample.file, sample.build);
  const simulator::Summary& summary = result.summary;

  EXPECT_EQ(summary.boostFrames, sample.boostFrames);
  EXPECT_EQ(summary.boostPresses, sample.pushes);
  ASSERT_EQ(summary.gaugeMinimum.has_value(), sample.gaugeMinimum.has_value());
  if (sample.gaugeMinimum) {
    EXPECT_NEAR(*summary.gaugeMinimum, *sample.gaugeMinimum, 0.05f);
  }
  EXPECT_EQ(summary.messages, sample.messages);
  EXPECT_EQ(summary.effectsRunning, sample.runningAtEnd);
  EXPECT_TRUE(TimelineShows(result, sample.eventSeen)) << sample.eventSeen;
  EXPECT_TRUE(summary.leaks.empty()) << summary.leaks.front();
  EXPECT_TRUE(summary.anomalies.empty()) << summary.anomalies.front();
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleScenario, ::testing::ValuesIn(kSamples),
                         [](const auto& sampleInfo) {
                           const std::string file = sampleInfo.param.file;
                           return file.substr(0, file.find('.')) + "_" +
                                  std::string(sim::BuildName(sampleInfo.param.build));
                         });

// The car's own speed model: the push accelerates it, and the boost ends at the settings' top
// speed (160 km/h); braking below 12.5 m/s stops every effect.
TEST(UnlimitedSample, ThePushAcceleratesTheCarUpToTheTopSpeedOnly) {
  const DriveResult result = Drive("unlimited.toml", sim::Build::Nitro);
  constexpr float kTopSpeed = 160 / 3.6f;

  const auto firstPush = std::find_if(result.frames.begin(), result.frames.end(),
                                      [](const auto& frame) { return frame.force.has_value(); });
  ASSERT_NE(firstPush, result.frames.end());
  EXPECT_GT((firstPush + 1)->speed, firstPush->speed);
  EXPECT_GT(result.summary.topSpeed, kTopSpeed);
  EXPECT_LT(result.summary.topSpeed, kTopSpeed + 0.5f);
  for (const auto& frame : result.frames) {
    if (frame.force) {
      EXPECT_LT(frame.speed, kTopSpeed) << "frame " << frame.frame;
    }
  }
  EXPECT_TRUE(result.summary.effectsRunning.empty());
  EXPECT_EQ(result.frames.back().flames, 0);
}

}  // namespace
