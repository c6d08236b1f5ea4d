// The probe compiled into the probed plug-in libraries.
#include "fuzz/plugin_probe.h"

#include "shell/frame_driver.h"

const PluginProbe* NitroPluginProbe() {
  static constexpr PluginProbe probe{&nitroGauge, &FlameHandles, &BurstHandles};
  return &probe;
}
