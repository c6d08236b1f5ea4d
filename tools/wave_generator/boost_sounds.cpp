// The boost roar: band-passed noise for the hiss, low-passed noise for the rumble and a slow
// flutter on top. The loop is the steady-state answer of the filters to one period of noise
// repeated, and the flutter completes whole cycles per loop, so the loop has no seam.
#include "tools/wave_generator/boost_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace wave {
namespace {

constexpr std::size_t kLoopSamples = kBoostSampleRate;          // one second
constexpr std::size_t kFadeSamples = kBoostSampleRate * 4 / 5;  // 0.8 seconds
constexpr double kHissCentreHz = 1400.0;
constexpr double kHissQ = 0.7;
constexpr double kRumbleCutoffHz = 140.0;
constexpr double kRumbleQ = 0.9;
constexpr double kRumbleGain = 2.5;  // the low band carries less energy than the hiss band
constexpr double kFlutterCyclesPerLoop = 7.0;
constexpr double kFlutterDepth = 0.15;
constexpr double kPeakLevel = 0.7;  // of full scale, for the loop; the fade never exceeds it
constexpr double kFadeTimeConstantSeconds = 0.18;
constexpr std::uint32_t kNoiseSeed = 0x6E17B005u;
constexpr double kFullScale = 32767.0;

// A second-order filter section in direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  double Process(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct FilterShape {
  double cosine, alpha;
};

FilterShape Shape(double frequencyHz, double q) {
  const double omega = 2.0 * std::numbers::pi * frequencyHz / kBoostSampleRate;
  return {std::cos(omega), std::sin(omega) / (2.0 * q)};
}

Biquad BandPass(double centreHz, double q) {
  const auto [cosine, alpha] = Shape(centreHz, q);
  const double a0 = 1.0 + alpha;
  return {alpha / a0, 0.0, -alpha / a0, -2.0 * cosine / a0, (1.0 - alpha) / a0};
}

Biquad LowPass(double cutoffHz, double q) {
  const auto [cosine, alpha] = Shape(cutoffHz, q);
  const double a0 = 1.0 + alpha;
  const double side = (1.0 - cosine) / 2.0 / a0;
  return {side, 2.0 * side, side, -2.0 * cosine / a0, (1.0 - alpha) / a0};
}

// A small seeded generator, so the files do not depend on the library's random engines.
struct Noise {
  std::uint32_t state = kNoiseSeed;

  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state / 2147483647.5 - 1.0;
  }
};

struct Roar {
  Biquad hiss = BandPass(kHissCentreHz, kHissQ);
  Biquad rumble = LowPass(kRumbleCutoffHz, kRumbleQ);

  double Process(double hissNoise, double rumbleNoise) {
    return hiss.Process(hissNoise) + kRumbleGain * rumble.Process(rumbleNoise);
  }
};

struct NoisePeriod {
  std::vector<double> hiss, rumble;
};

NoisePeriod DrawNoise(Noise& noise, std::size_t count) {
  NoisePeriod period{std::vector<double>(count), std::vector<double>(count)};
  for (std::size_t index = 0; index < count; ++index) {
    period.hiss[index] = noise.Next();
    period.rumble[index] = noise.Next();
  }
  return period;
}

double Flutter(std::size_t index) {
  const double phase = 2.0 * std::numbers::pi * kFlutterCyclesPerLoop * index / kLoopSamples;
  return 1.0 + kFlutterDepth * std::sin(phase);
}

// The loop, then the fade that follows it, at the raw level of the filters.
struct RawRoar {
  std::vector<double> loop, fade;
};

RawRoar RenderRoar() {
  Noise noise;
  Roar roar;
  const NoisePeriod period = DrawNoise(noise, kLoopSamples);
  // One period to settle the filters, so the second ends in the state it started from.
  for (std::size_t index = 0; index < kLoopSamples; ++index) {
    roar.Process(period.hiss[index], period.rumble[index]);
  }
  RawRoar raw;
  for (std::size_t index = 0; index < kLoopSamples; ++index) {
    raw.loop.push_back(roar.Process(period.hiss[index], period.rumble[index]) * Flutter(index));
  }
  const NoisePeriod tail = DrawNoise(noise, kFadeSamples);
  for (std::size_t index = 0; index < kFadeSamples; ++index) {
    const double seconds = static_cast<double>(index) / kBoostSampleRate;
    const double remaining = 1.0 - static_cast<double>(index) / (kFadeSamples - 1);
    const double envelope = std::exp(-seconds / kFadeTimeConstantSeconds) * remaining;
    raw.fade.push_back(roar.Process(tail.hiss[index], tail.rumble[index]) * envelope);
  }
  return raw;
}

PcmSound ToPcm(const std::vector<double>& raw, double gain) {
  PcmSound sound{kBoostSampleRate, {}};
  sound.samples.reserve(raw.size());
  for (double value : raw) {
    const double scaled = std::clamp(value * gain, -1.0, 1.0) * kFullScale;
    sound.samples.push_back(static_cast<std::int16_t>(std::lround(scaled)));
  }
  return sound;
}

// The loop's peak sets the level of both sounds, so the fade starts as loud as the loop.
double LoopGain(const std::vector<double>& loop) {
  double peak = 0.0;
  for (double value : loop) peak = std::max(peak, std::abs(value));
  return kPeakLevel / peak;
}

}  // namespace

PcmSound MakeBoostLoop() {
  const RawRoar raw = RenderRoar();
  return ToPcm(raw.loop, LoopGain(raw.loop));
}

PcmSound MakeBoostFade() {
  const RawRoar raw = RenderRoar();
  return ToPcm(raw.fade, LoopGain(raw.loop));
}

}  // namespace wave
