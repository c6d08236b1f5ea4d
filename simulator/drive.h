// Runs a scenario on the simulated host: loads the plug-in build, writes the settings file,
// applies the scenario's segments frame by frame, moves the car by the throttle and drag model
// and the plug-in's push, and records what each frame showed plus a summary of the whole drive.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "simhost/sim_host.h"
#include "simulator/frame_view.h"
#include "simulator/scenario.h"

namespace simulator {

struct DriveOptions {
  sim::Build build = sim::Build::Nitro;
  // Plays the drive on the other screen shape, for the second geometry set of the gauge.
  bool flipWidescreen = false;
  // Receives every recorded call, load and unload included, in order.
  std::function<void(const sim::TraceCall&)> traceSink;
};

// The drawing calls of one frame, kept for the gauge pictures.
struct DrawnFrame {
  std::uint64_t frame = 0;
  bool widescreen = false;
  std::vector<sim::TraceCall> calls;
  std::map<std::int32_t, std::string> textureNames;
};

struct Summary {
  std::uint64_t frames = 0;
  double seconds = 0.0;
  std::uint64_t boostFrames = 0;
  int boostPresses = 0;  // runs of consecutive pushing frames
  float topSpeed = 0.0f;
  std::optional<float> gaugeMinimum;
  std::uint64_t gaugeMinimumFrame = 0;  // the first frame that showed the minimum
  std::optional<float> gaugeEnd;
  std::vector<std::string> messages;          // in the order shown
  std::map<std::string, int> effectsRunning;  // name to count, at the end
  std::vector<std::string> leaks;             // what the plug-in can no longer release
  std::vector<std::string> stillLoaded;       // textures and sounds held at the end
  std::vector<std::string> anomalies;
};

struct DriveResult {
  std::string buildName;
  int settingsReadAtLoad = 0;  // the Defaults values read while the library loaded
  std::string threadName;      // the script thread the library registered

  std::vector<FrameView> frames;  // frame N at index N - 1
  std::vector<DrawnFrame> drawn;  // the scenario's picture frames
  Summary summary;
};

// Throws std::runtime_error when the plug-in library cannot be loaded.
DriveResult RunDrive(const Scenario& scenario, const DriveOptions& options);

}  // namespace simulator
