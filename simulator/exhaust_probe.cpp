// Driving the plug-in until it boosts, and keeping where it placed its effects.
#include "simulator/exhaust_probe.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "simulator/drive.h"

namespace simulator {
namespace {

// Past the boost speed (12.5 m/s) and below any top speed the boost allows at all.
constexpr float kProbeSpeed = 13.0f;
constexpr double kDegrees = std::numbers::pi / 180.0;
// Enough for the hotkey to switch the boost on in the first frame and the boost to start in the
// next.
constexpr std::uint64_t kProbeFrames = 3;

Scenario ProbeDrive(const Scenario& scenario, std::optional<std::int32_t> enableKey) {
  Scenario probe;
  probe.file = scenario.file;
  probe.frames = kProbeFrames;
  probe.frameMilliseconds = scenario.frameMilliseconds;
  probe.episode = scenario.episode;
  probe.settings = scenario.settings;
  probe.vehicle = scenario.vehicle;
  Segment start;
  start.speed = kProbeSpeed;
  start.boost = true;
  start.place = sim::PlayerPlace::Driving;
  probe.segments = {start};
  // The hotkey acts on a key held at the frame; released at once, it acts only once.
  if (enableKey) {
    probe.segments.front().keys.hold = {*enableKey};
    Segment release;
    release.frame = 2;
    release.keys.release = {*enableKey};
    probe.segments.push_back(release);
  }
  return probe;
}

struct ProbeRun {
  DriveResult result;
  std::optional<std::int32_t> enableKey;  // the boost's on/off key, as the plug-in read it
};

ProbeRun Run(const Scenario& probe, sim::Build build) {
  ProbeRun run;
  DriveOptions options{build, false, nullptr};
  options.traceSink = [&run](const sim::TraceCall& call) {
    if (call.frame == 0 && call.Is("GetPrivateProfileIntA") &&
        sim::TextArg(call, 1) == "NitroEnable" && call.answer) {
      run.enableKey = std::get<std::int32_t>(*call.answer);
    }
  };
  run.result = RunDrive(probe, options);
  return run;
}

const FrameView* FirstBoostingFrame(const DriveResult& result) {
  for (const FrameView& frame : result.frames) {
    if (frame.force) return &frame;
  }
  return nullptr;
}

bool PlacedAnything(const DriveResult& result) {
  return std::any_of(result.frames.begin(), result.frames.end(),
                     [](const FrameView& frame) { return !frame.placed.empty(); });
}

}  // namespace

ExhaustEmitters ProbeExhausts(const Scenario& scenario, sim::Build build) {
  ProbeRun run = Run(ProbeDrive(scenario, std::nullopt), build);
  // Nothing at all happened: the settings leave the boost off.
  if (!PlacedAnything(run.result) && FirstBoostingFrame(run.result) == nullptr && run.enableKey) {
    run = Run(ProbeDrive(scenario, run.enableKey), build);
  }
  ExhaustEmitters emitters;
  const FrameView* boosting = FirstBoostingFrame(run.result);
  emitters.boosted = boosting != nullptr;
  std::vector<PlacedEffect> puffs;
  for (const FrameView& frame : run.result.frames) {
    for (const PlacedEffect& effect : frame.placed) {
      if (effect.family == EffectFamily::Splutter) {
        if (&frame == boosting) puffs.push_back(effect);
      } else if (effect.family != EffectFamily::Other) {
        emitters.effects.push_back(effect);
      }
    }
  }
  emitters.effects.insert(emitters.effects.end(), puffs.begin(), puffs.end());
  return emitters;
}

sim::Vec3 EffectDirection(const sim::Vec3& rotation) {
  const double a = rotation.x * kDegrees, b = rotation.y * kDegrees, c = rotation.z * kDegrees;
  // The rear, (0, -1, 0), turned about x, ...
  double x = 0, y = -std::cos(a), z = -std::sin(a);
  // ... then about y, ...
  const double xb = x * std::cos(b) + z * std::sin(b);
  z = -x * std::sin(b) + z * std::cos(b);
  x = xb;
  // ... then about z.
  const double xc = x * std::cos(c) - y * std::sin(c);
  y = x * std::sin(c) + y * std::cos(c);
  x = xc;
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace simulator
