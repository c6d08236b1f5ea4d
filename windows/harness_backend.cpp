// The harness's end of the seam to the stand-in hook. The simulated host installs itself as the
// backend here; the hook, loaded as a dependency of the plug-in, finds it through the function
// this program exports (see script_hook_backend.cpp), since the hook exports nothing but the
// surface the plug-in imports.
#include "standin/platform_backend.h"

namespace {
PlatformBackend* backend = nullptr;
}  // namespace

void SetPlatformBackend(PlatformBackend* newBackend) {
  backend = newBackend;
}

PlatformBackend* CurrentPlatformBackend() {
  return backend;
}

extern "C" __declspec(dllexport) PlatformBackend* HarnessPlatformBackend() {
  return backend;
}
