// The invariants of a running plug-in, read through its probe and the host's books.
#include "fuzz/plugin_watch.h"

#include <dlfcn.h>

#include <cmath>
#include <stdexcept>

namespace plugin_watch {
namespace {

constexpr float kEmptyGauge = 0.0f;
constexpr float kFullGauge = 100.0f;

// Scans the whole bank and compares handle values alone, so a match says only that the plug-in
// still has the number, not which slot or effect it belongs to.
bool Holds(const EffectHandleBank& bank, Handle handle) {
  for (const auto& slots : bank.handles) {
    for (const Handle held : slots) {
      if (held == handle) return true;
    }
  }
  return false;
}

}  // namespace

std::string ProbedPluginPath(sim::Build build) {
  return std::string(PROBED_PLUGIN_DIR) + "/" + std::string(sim::BuildName(build)) + "_probed.so";
}

const PluginProbe& LoadProbed(sim::SimHost& host, sim::Build build) {
  const std::string path = ProbedPluginPath(build);
  host.Load(path);
  // A second reference only to look the probe up; the host's own reference keeps it loaded.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD yields null instead of mapping the library anew, so the probe's addresses always
  // belong to the copy the host runs.
  if (module == nullptr) throw std::runtime_error(path + " is not loaded");
  auto probe = reinterpret_cast<decltype(&NitroPluginProbe)>(dlsym(module, kPluginProbeSymbol));
  dlclose(module);
  if (probe == nullptr) throw std::runtime_error(path + " has no probe");
  // The reference points into the library's static data and is valid only while the host keeps
  // that library loaded.
  return *probe();
}

std::vector<std::string> Violations(const sim::SimHost& host, const PluginProbe& probe) {
  std::vector<std::string> violations;
  const float gauge = *probe.nitroGauge;
  // NaN compares false against both bounds, so only the finiteness test catches it. The bounds
  // themselves pass: 100 is fine, 100.5 is reported.
  if (!std::isfinite(gauge) || gauge < kEmptyGauge || gauge > kFullGauge) {
    violations.push_back("the gauge is " + std::to_string(gauge));
  }
  // Checked one way only: a slot may keep the handle of an effect that no longer runs.
  for (const auto& [handle, effect] : host.Resources().RunningEffects()) {
    if (!Holds(*probe.flameHandles, handle) && !Holds(*probe.burstHandles, handle)) {
      violations.push_back("effect " + std::to_string(handle) + " (" + effect.name +
                           ") runs but no slot holds it");
    }
  }
  for (const std::string& anomaly : host.Anomalies()) violations.push_back(anomaly);
  return violations;
}

}  // namespace plugin_watch
