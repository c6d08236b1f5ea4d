// Drives that are played the same way on Linux, with the shared objects, and under Wine, with
// the Windows DLLs: each scenario loads a plug-in build on a fresh simulated host, plays frames
// and unloads it. The recorded traces of the two platforms must match call for call, so every
// scenario is plain code over sim::SimHost, compiled into both programs.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "simhost/sim_host.h"

namespace e2e {

struct Scenario {
  std::string_view name;
  void (*play)(sim::SimHost& host, sim::Build build);
};

std::span<const Scenario> Scenarios();

// Plays every scenario with the build and writes its trace to <folder>/<name>.trace: one call
// per line, then the host's anomalies. Returns false, after saying why on stderr, when a
// scenario could not be played to its end.
bool WriteScenarioTraces(sim::Build build, const std::filesystem::path& folder);

}  // namespace e2e
