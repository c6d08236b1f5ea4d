// The stand-in hook's library entry on Windows. The harness that plays the host exports
// `HarnessPlatformBackend`; when the hook is loaded into the harness's process (as a dependency
// of the plug-in), it passes every hook call to the backend that function returns. Loaded
// anywhere else, it has no backend and answers every call with zeros.
#include <windows.h>

#include "standin/platform_backend.h"

namespace {

constexpr char kBackendExport[] = "HarnessPlatformBackend";
using BackendLookup = PlatformBackend* (*)();

PlatformBackend* HarnessBackend() {
  const FARPROC lookup = GetProcAddress(GetModuleHandleA(nullptr), kBackendExport);
  if (lookup == nullptr) return nullptr;
  return reinterpret_cast<BackendLookup>(reinterpret_cast<void*>(lookup))();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) SetPlatformBackend(HarnessBackend());
  return TRUE;
}
