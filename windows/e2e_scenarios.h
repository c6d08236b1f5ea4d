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
// per line, then the host's anomalies. Where the hook rewrites call instructions (the stand-in
// hook under Wine) it prints for each scenario how many it rewrote and how many calls then went
// through them. Returns false, after saying why on stderr, when a scenario could not be played
// to its end, when the host reported an anomaly, or when the hook rewrote no call or no call
// went through a rewritten one.
bool WriteScenarioTraces(sim::Build build, const std::filesystem::path& folder);

}  // namespace e2e
