// The harness's backend: the simulated host installs itself here, and the stand-in hook's calls
// (see simhost/script_hook_driver_windows.cpp) and the system call recorders pass everything on
// to it.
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
