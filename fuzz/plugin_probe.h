// A window into a loaded plug-in for the fuzzers and the soak: the probed plug-in libraries are
// the plug-in's own code plus one exported function that hands out the addresses of the state
// the checks need. Nothing else differs from the delivered libraries.
#pragma once

#include "effects/emitter_search.h"

struct PluginProbe {
  const float* nitroGauge;
  const EffectHandleBank* flameHandles;
  const EffectHandleBank* burstHandles;
};

inline constexpr const char* kPluginProbeSymbol = "NitroPluginProbe";

extern "C" __attribute__((visibility("default"))) const PluginProbe* NitroPluginProbe();
