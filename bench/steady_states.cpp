// Bringing the plug-in into its steady states.
#include "bench/steady_states.h"

#include <filesystem>
#include <fstream>

#include "effects/emitter_search.h"
#include "settings/settings.h"
#include "shell/custom_thread.h"
#include "shell/frame_driver.h"

namespace bench {
namespace {

// Long enough for the gauge to fill from empty and for every start to have happened.
constexpr int kWarmUpFrames = 1200;
constexpr int kHistoryFrames = 10;

constexpr const char* kSettings =
    "[Defaults]\nNitroEnabled=1\n"
    "[Nitro1]\nEnable=1\nModel=Sultan\nEnable1=1\nx1=0.4\ny1=-2.2\nz1=-0.3\nEnable2=1\n"
    "x2=-0.4\ny2=-2.2\nz2=-0.3\n";

constexpr HostAnswers Boosting(std::uint32_t model) {
  return {.boostHeld = true, .model = model};
}

constexpr SteadyState kStates[] = {
    {"boosting, table model near the end", true, kUnlimited, Boosting(kLastTableModel)},
    {"boosting, custom-slot model", true, kUnlimited, Boosting(kCustomSlotModel)},
    {"boosting, fallback model", true, kUnlimited, Boosting(kFallbackModel)},
    {"cruising, limit mode, gauge drawn", true, kGaugeLimited, {.model = kLastTableModel}},
    {"on foot", true, kUnlimited, {.inVehicle = false}},
    {"switched off", false, kUnlimited, {}},
};

struct PluginOnHost {
  PluginOnHost() {
    const auto folder = std::filesystem::temp_directory_path() / "nitro-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    std::ofstream(folder / "nitro.ini") << kSettings;
    ReadDefaultSettings();
    thread.OnFrame();  // the first frame loads the custom slots
  }
  MinimalHost host;
  CustomThread thread;
};

PluginOnHost& Plugin() {
  static PluginOnHost plugin;
  return plugin;
}

std::vector<std::uint32_t> Hashes(const std::vector<RecordedCall>& calls) {
  std::vector<std::uint32_t> hashes;
  for (const RecordedCall& call : calls) hashes.push_back(call.hash);
  return hashes;
}

}  // namespace

std::span<const SteadyState> SteadyStates() {
  return kStates;
}

MinimalHost& Host() {
  return Plugin().host;
}

void RunFrame() {
  Plugin().thread.OnFrame();
}

std::vector<RecordedCall> EnterState(const SteadyState& state, std::string& error) {
  MinimalHost& host = Host();
  // The same history before every state: a short boost, whose flames and bursts leave their
  // handles in the banks, as a game's first boost does for good.
  FlameHandles = {};
  BurstHandles = {};
  nitroEnabled = true;
  limitMode = kUnlimited;
  host.answers = kStates[0].answers;
  for (int frame = 0; frame < kHistoryFrames; ++frame) RunFrame();

  host.answers = state.answers;
  nitroEnabled = state.nitroEnabled;
  limitMode = state.limitMode;
  for (int frame = 0; frame < kWarmUpFrames; ++frame) RunFrame();

  host.StartRecording();
  RunFrame();
  std::vector<RecordedCall> first = host.StopRecording();
  host.StartRecording();
  RunFrame();
  if (Hashes(host.StopRecording()) != Hashes(first)) {
    error = std::string(state.name) + " is not steady: two frames made different calls";
  }
  return first;
}

}  // namespace bench
