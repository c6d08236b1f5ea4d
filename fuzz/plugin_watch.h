// Loads a probed plug-in build on the simulated host and checks, after any frame, what must hold
// whatever the host answered: the gauge is a number from 0 to 100; every looped effect the host
// has running is held in one of the plug-in's handle slots, so the plug-in can still stop it;
// the host saw no anomaly (no stop or release of something not held, no native outside its
// catalogue, no malformed call). Shared by the plug-in fuzzers and the soak.
#pragma once

#include <string>
#include <vector>

#include "fuzz/plugin_probe.h"
#include "simhost/sim_host.h"

namespace plugin_watch {

// The probed library of a build, built beside the plug-ins.
std::string ProbedPluginPath(sim::Build build);

// Loads the probed build on `host` and finds its probe; throws when the library has none.
const PluginProbe& LoadProbed(sim::SimHost& host, sim::Build build);

// Each invariant that does not hold, in words; empty when all hold.
std::vector<std::string> Violations(const sim::SimHost& host, const PluginProbe& probe);

}  // namespace plugin_watch
