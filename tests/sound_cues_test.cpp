// The boost sounds on the simulated host, in both builds: the looped wave file and its one fade
// per boost in episodes 0 and 1, the host's own sound in episode 2, and how disabling the boost
// or leaving the car ends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plugin_fixture.h"

namespace {

using plugin_test::PluginTest;

constexpr const char* kUnlimitedSettings = "[Defaults]\nNitroEnabled=1\n";
constexpr const char* kLimitSettings = "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n";
constexpr std::int32_t kF9 = 120;
constexpr float kFast = 20.0f;

// What the sound service was asked, as (name, module, flags).
const std::string kLoop = "\"nitro.wav\", null, 0x00000009";
const std::string kStop = "null, null, 0x00000000";
const std::string kFade = "\"nitrofade.wav\", null, 0x00000001";

class SoundCues : public PluginTest {
 protected:
  std::vector<std::string> WaveRequests() const {
    std::vector<std::string> requests;
    for (const sim::TraceCall& call : host().CallsNamed("PlaySoundA")) {
      requests.push_back(sim::FormatValue(call.arguments[0]) + ", " +
                         sim::FormatValue(call.arguments[1]) + ", " +
                         sim::FormatValue(call.arguments[2]));
    }
    return requests;
  }

  // The last frame's calls of the host's audio, in order, in their text form without the frame.
  std::vector<std::string> LastFrameHostAudio() const {
    std::vector<std::string> calls;
    for (const sim::TraceCall& call : host().CallsInFrame(host().Frame())) {
      if (call.name == "RequestAudioBank" || call.name == "ReleaseAudioBank" ||
          call.name == "GetSoundId" || call.name == "PlaySoundFromVehicle" ||
          call.name == "StopSound" || call.name == "ReleaseSoundId") {
        const std::string text = sim::FormatCall(call);
        calls.push_back(text.substr(text.find("  ") + 2));
      }
    }
    return calls;
  }
};

// The base game and the first episode play the wave files.
TEST_P(SoundCues, EachBoostLoopsItsSoundAndFadesOnce) {
  for (const std::int32_t episode : {0, 1}) {
    SCOPED_TRACE(episode);
    Load(kUnlimitedSettings);
    game().episode = episode;
    Drive(10.0f, true);
    host().RunFrames(3);
    EXPECT_TRUE(WaveRequests().empty()) << "no sound below the boost speed";

    for (int boost = 1; boost <= 2; ++boost) {
      SCOPED_TRACE(boost);
      Drive(kFast, true);
      host().RunFrames(5);
      EXPECT_EQ(host().CurrentWave().name, "nitro.wav");
      EXPECT_TRUE(host().CurrentWave().looped);
      Drive(kFast, false);
      host().RunFrames(5);
      EXPECT_EQ(host().CurrentWave().name, "nitrofade.wav");
      EXPECT_FALSE(host().CurrentWave().looped);
    }
    EXPECT_EQ(WaveRequests(), (std::vector<std::string>{kLoop, kStop, kFade, kLoop, kStop, kFade}));
  }
}

TEST_P(SoundCues, ALowGaugeFadesTheBoostOnce) {
  Load(kLimitSettings);
  Drive(kFast, true);
  host().RunFrames(200);  // the gauge runs low at frame 92 and empties later
  EXPECT_EQ(WaveRequests(), (std::vector<std::string>{kLoop, kStop, kFade}));
  EXPECT_EQ(host().CallsNamed("PlaySoundA").back().frame, 92u);
}

TEST_P(SoundCues, TheSecondEpisodePlaysTheHostSoundOnTheCarAndNoWaveFile) {
  Load(kLimitSettings);
  game().episode = 2;
  Drive(kFast, true);
  host().RunFrame();
  const std::vector<std::string> start = LastFrameHostAudio();
  ASSERT_EQ(start.size(), 5u);
  const std::int32_t id = sim::IntArg(host().CallsNamed("PlaySoundFromVehicle").at(0), 0);
  const std::string idText = std::to_string(id);
  EXPECT_EQ(start,
            (std::vector<std::string>{
                "RequestAudioBank[0x916E37CA](\"EP2_SFX\\MP_NITROUS_POPS\") -> true",
                "StopSound[0xCD7F4030](0)",
                "GetSoundId[0x6AE0AD56]() -> " + idText,
                "PlaySoundFromVehicle[0x8A5F9685](" + idText + ", \"E2_NITROUS_BOOST\", 8193)",
                "ReleaseSoundId[0x9C080899](" + idText + ")",
            }));
  EXPECT_EQ(host().Resources().PlayingSounds().at(id), "E2_NITROUS_BOOST");

  host().RunFrames(3);
  EXPECT_TRUE(LastFrameHostAudio().empty()) << "one host sound per boost";

  Drive(kFast, false);
  host().RunFrame();
  EXPECT_EQ(LastFrameHostAudio(), (std::vector<std::string>{
                                      "StopSound[0xCD7F4030](" + idText + ")",
                                      "ReleaseAudioBank[0x4E92CC7A]()",
                                  }));
  EXPECT_TRUE(host().Resources().PlayingSounds().empty());

  Drive(kFast, true);
  host().RunFrame();
  EXPECT_EQ(LastFrameHostAudio().at(1), "StopSound[0xCD7F4030](" + idText + ")")
      << "the next boost stops the previous sound first";
  EXPECT_TRUE(WaveRequests().empty());

  // Disabling stops and hands back the sound of the boost that is running.
  const std::string lastId =
      std::to_string(sim::IntArg(host().CallsNamed("PlaySoundFromVehicle").back(), 0));
  PressForAFrame({kF9});
  EXPECT_EQ(LastFrameHostAudio(), (std::vector<std::string>{
                                      "StopSound[0xCD7F4030](" + lastId + ")",
                                      "ReleaseSoundId[0x9C080899](" + lastId + ")",
                                      "ReleaseAudioBank[0x4E92CC7A]()",
                                  }));
  EXPECT_TRUE(host().Resources().PlayingSounds().empty());
}

// In the second episode a low gauge stops the host's sound on the car, in the frame it runs low.
TEST_P(SoundCues, InTheSecondEpisodeALowGaugeStopsTheHostSound) {
  Load(kLimitSettings);
  game().episode = 2;
  Drive(kFast, true);
  host().RunFrames(91);
  ASSERT_EQ(host().Resources().PlayingSounds().size(), 1u);
  const std::string id =
      std::to_string(sim::IntArg(host().CallsNamed("PlaySoundFromVehicle").at(0), 0));

  host().RunFrame();
  EXPECT_EQ(LastFrameHostAudio(), (std::vector<std::string>{
                                      "StopSound[0xCD7F4030](" + id + ")",
                                      "ReleaseAudioBank[0x4E92CC7A]()",
                                  }));
  EXPECT_TRUE(host().Resources().PlayingSounds().empty());
  EXPECT_TRUE(WaveRequests().empty());
}

// Disabling silences the loop; the loop is then over, so no fade follows later.
TEST_P(SoundCues, DisablingSilencesTheLoopWithoutALaterFade) {
  Load(kUnlimitedSettings);
  Drive(kFast, true);
  host().RunFrames(3);
  PressForAFrame({kF9});
  EXPECT_EQ(host().CurrentWave().name, "");

  host().RunFrames(10);
  PressForAFrame({kF9});
  Drive(kFast, false);
  host().RunFrames(5);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Nitro Disabled", "Nitro Enabled"}));
  EXPECT_EQ(WaveRequests(), (std::vector<std::string>{kLoop, kStop}));
}

// Leaving the car ends the boost, and with it the loop: it fades instead of looping on foot.
TEST_P(SoundCues, LeavingTheCarWhileBoostingFadesTheLoop) {
  Load(kUnlimitedSettings);
  Drive(kFast, true);
  host().RunFrames(3);
  game().place = sim::PlayerPlace::OnFoot;
  host().RunFrames(5);

  EXPECT_EQ(host().CurrentWave().name, "nitrofade.wav");
  EXPECT_EQ(WaveRequests(), (std::vector<std::string>{kLoop, kStop, kFade}));
}

INSTANTIATE_TEST_SUITE_P(Builds, SoundCues, plugin_test::kBothBuilds, plugin_test::BuildName);

}  // namespace
