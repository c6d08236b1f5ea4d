// Runs a number of frames of one steady state, with the plug-in or as its floor, for
// bench/count-instructions, which counts the instructions inside MeasuredPluginFrames or
// MeasuredFloorFrames with callgrind.
//
//   frame_instructions <state number> plugin|floor <frames>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/steady_states.h"

// Outside any namespace and never inlined, so callgrind finds them by name.
__attribute__((noinline)) void MeasuredPluginFrames(int frames) {
  for (int frame = 0; frame < frames; ++frame) bench::RunFrame();
}

__attribute__((noinline)) void MeasuredFloorFrames(const std::vector<bench::RecordedCall>& calls,
                                                   int frames) {
  for (int frame = 0; frame < frames; ++frame) bench::Host().Replay(calls);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <state number> plugin|floor <frames>\n", argv[0]);
    for (std::size_t index = 0; index < bench::SteadyStates().size(); ++index) {
      std::fprintf(stderr, "  %zu: %s\n", index, bench::SteadyStates()[index].name);
    }
    return 2;
  }
  const std::size_t index = std::strtoul(argv[1], nullptr, 10);
  const int frames = std::atoi(argv[3]);
  if (index >= bench::SteadyStates().size() || frames <= 0) return 2;

  std::string error;
  const auto calls = bench::EnterState(bench::SteadyStates()[index], error);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (std::string(argv[2]) == "floor") {
    MeasuredFloorFrames(calls, frames);
  } else {
    MeasuredPluginFrames(frames);
  }
  std::printf("%s\n", bench::SteadyStates()[index].name);
  return 0;
}
