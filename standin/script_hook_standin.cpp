// The stand-in for the script hook: the thread base class, registration and native invocation,
// each passed to the registered backend.
#include <cstdio>
#include <cstring>
#include <new>

#include "host/script_hook.h"
#include "standin/platform_backend.h"

namespace {

PlatformBackend* backend = nullptr;

// Where a call returns to in the plug-in. WebAssembly code (the browser page) has no addresses
// to return to and no call instruction a hook could rewrite: there is none.
#if defined(__wasm__)
#define CALL_SITE nullptr
#else
#define CALL_SITE __builtin_return_address(0)
#endif

PlatformBackend* Backend(const char* what) {
  if (backend == nullptr) std::fprintf(stderr, "script hook stand-in: %s with no host\n", what);
  return backend;
}

}  // namespace

void SetPlatformBackend(PlatformBackend* newBackend) {
  backend = newBackend;
}
PlatformBackend* CurrentPlatformBackend() {
  return backend;
}

ScriptThread::ScriptThread() : hookPart{} {
  if (auto* host = Backend("ScriptThread constructor")) host->ThreadConstructed(this);
}

ScriptThread::~ScriptThread() {
  if (auto* host = Backend("ScriptThread destructor")) host->ThreadDestroyed(this);
}

void ScriptThread::SetName(char* name) {
  std::strncpy(reinterpret_cast<char*>(hookPart), name, sizeof hookPart - 1);
  if (auto* host = Backend("ScriptThread::SetName")) host->ThreadNamed(this, name);
}

void ScriptThread::RunScript() {}
void ScriptThread::OnStart() {}
void ScriptThread::OnKill() {}

ScriptThread* ScriptThread::DeletingDestructor(unsigned int deleteFlags) {
  this->ScriptThread::~ScriptThread();
  if (deleteFlags & 1u) ::operator delete(this);
  return this;
}

void ScriptHookManager::RegisterThread(ScriptThread* thread) {
  if (auto* host = Backend("RegisterThread")) host->RegisterThread(thread);
}

void NativeInvoke::SpeedyInvoke(NativeContext* context, std::uint32_t hash) {
  if (auto* host = Backend("SpeedyInvoke")) {
    host->Invoke(context, hash, CALL_SITE);
  } else {
    context->args[0] = 0;
  }
}

NativeHandler Game::GetNativeAddressFromAlternateHash(std::uint32_t alternateHash) {
  auto* host = Backend("GetNativeAddressFromAlternateHash");
  return host ? host->AlternateNative(alternateHash) : nullptr;
}
