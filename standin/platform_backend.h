// The seam between the stand-in libraries and whatever plays the host: on Linux the plug-in
// links against the stand-ins, and they pass every call of the hook surface and of the system
// functions to the one backend the simulated host registers.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host/script_hook.h"

class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;

  virtual void ThreadConstructed(ScriptThread* thread) = 0;
  virtual void ThreadNamed(ScriptThread* thread, const char* name) = 0;
  virtual void ThreadDestroyed(ScriptThread* thread) = 0;
  virtual void RegisterThread(ScriptThread* thread) = 0;
  // `callSite` is where the call returns to in the plug-in (none in WebAssembly). The hook binds
  // each call instruction to the first native it served, so one call site must only ever carry
  // one hash.
  virtual void Invoke(NativeContext* context, std::uint32_t hash, const void* callSite) = 0;
  virtual NativeHandler AlternateNative(std::uint32_t alternateHash) = 0;
  // What the hook itself found wrong in how the plug-in called it (only the Windows stand-in hook
  // checks the call instructions it rewrites).
  virtual void HookFault(const char* what) { std::fprintf(stderr, "script hook: %s\n", what); }
  virtual std::int16_t KeyState(std::int32_t virtualKey) = 0;
  virtual std::int32_t PlaySound(const char* sound, void* module, std::uint32_t flags) = 0;
  // The settings reads are answered by the stand-in reader; the backend only sees them.
  virtual void ProfileIntRead(const char* section, const char* key, std::int32_t defaultValue,
                              const char* fileName, std::uint32_t answer) = 0;
  virtual void ProfileStringRead(const char* section, const char* key, const char* defaultValue,
                                 std::uint32_t size, const char* fileName, const char* answer) = 0;
};

// Installs the backend (nullptr removes it). Without one every call is reported on stderr and
// answered with zeros.
SCRIPTHOOK_API void SetPlatformBackend(PlatformBackend* backend);
SCRIPTHOOK_API PlatformBackend* CurrentPlatformBackend();
