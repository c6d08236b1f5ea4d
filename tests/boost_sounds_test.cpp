// The boost sounds as a player hears them: the loop has no click where it wraps, the fade
// picks up at the loop's loudness and dies to silence, and nothing clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tools/wave_generator/boost_sounds.h"

namespace {

constexpr std::int16_t kClipLevel = 32767;

int Step(std::int16_t from, std::int16_t to) {
  return std::abs(int{to} - int{from});
}

double Rms(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count) {
  double sum = 0.0;
  for (std::size_t index = first; index < first + count; ++index) {
    const double value = samples[index];
    sum += value * value;
  }
  return std::sqrt(sum / count);
}

TEST(BoostSounds, TheLoopWrapsWithoutAJumpOrAChangeOfLoudness) {
  const auto loop = wave::MakeBoostLoop().samples;
  const std::size_t window = wave::kBoostSampleRate / 20;  // 50 ms
  ASSERT_GT(loop.size(), 2 * window);
  double meanStep = 0.0;
  for (std::size_t index = 1; index < loop.size(); ++index) {
    meanStep += Step(loop[index - 1], loop[index]);
  }
  meanStep /= loop.size() - 1;
  // A seam shows as a step far above the usual sample-to-sample change, or as a beginning or
  // end that swells or dies away.
  EXPECT_LT(Step(loop.back(), loop.front()), 3.0 * meanStep);
  const double level = Rms(loop, 0, loop.size());
  EXPECT_NEAR(Rms(loop, 0, window), level, 0.3 * level);
  EXPECT_NEAR(Rms(loop, loop.size() - window, window), level, 0.3 * level);
}

TEST(BoostSounds, TheFadeStartsAsLoudAsTheLoopAndEndsInSilence) {
  const auto loop = wave::MakeBoostLoop().samples;
  const auto fade = wave::MakeBoostFade().samples;
  const std::size_t window = wave::kBoostSampleRate / 20;  // 50 ms
  ASSERT_GT(fade.size(), 2 * window);
  const double loopLevel = Rms(loop, 0, loop.size());
  EXPECT_NEAR(Rms(fade, 0, window), loopLevel, 0.35 * loopLevel);
  EXPECT_LT(Rms(fade, fade.size() - window, window), 0.05 * loopLevel);
  EXPECT_EQ(fade.back(), 0);
}

TEST(BoostSounds, NeitherSoundClips) {
  for (const auto& sound : {wave::MakeBoostLoop(), wave::MakeBoostFade()}) {
    const auto [low, high] = std::minmax_element(sound.samples.begin(), sound.samples.end());
    EXPECT_GT(*low, -kClipLevel);
    EXPECT_LT(*high, kClipLevel);
  }
}

}  // namespace
