// The hook's part on Windows: the stand-in ScriptHook.dll, built by the Microsoft-ABI compiler,
// is loaded before the plug-in (whose import then binds to it) and connected to the current
// backend through the plain C seam of windows/msvc_hook/harness_seam.h. From then on it records
// what the plug-in asks of the hook, and it runs and ends the thread itself.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "simhost/script_hook_driver.h"
#include "standin/platform_backend.h"
#include "windows/msvc_hook/harness_seam.h"

namespace sim {
namespace {

constexpr char kHookFile[] = "ScriptHook.dll";

ScriptThread* AsThread(void* thread) {
  return static_cast<ScriptThread*>(thread);
}

void ThreadConstructed(void* thread) {
  if (auto* host = CurrentPlatformBackend()) host->ThreadConstructed(AsThread(thread));
}
void ThreadNamed(void* thread, const char* name) {
  if (auto* host = CurrentPlatformBackend()) host->ThreadNamed(AsThread(thread), name);
}
void ThreadDestroyed(void* thread) {
  if (auto* host = CurrentPlatformBackend()) host->ThreadDestroyed(AsThread(thread));
}
void ThreadRegistered(void* thread) {
  if (auto* host = CurrentPlatformBackend()) host->RegisterThread(AsThread(thread));
}
void InvokeNative(void* context, unsigned int hash, const void* callSite) {
  auto* record = static_cast<NativeContext*>(context);
  if (auto* host = CurrentPlatformBackend()) {
    host->Invoke(record, hash, callSite);
  } else {
    record->args[0] = 0;
  }
}
void* AlternateNative(unsigned int alternateHash) {
  auto* host = CurrentPlatformBackend();
  return host ? reinterpret_cast<void*>(host->AlternateNative(alternateHash)) : nullptr;
}
void HookFault(const char* what) {
  if (auto* host = CurrentPlatformBackend()) host->HookFault(what);
}

const ScriptHookHarness kHarness = {&ThreadConstructed, &ThreadNamed,  &ThreadDestroyed,
                                    &ThreadRegistered,  &InvokeNative, &AlternateNative,
                                    &HookFault};

struct StandinHook {
  decltype(&RunScriptHookFrame) runFrame = nullptr;
  decltype(&EndScriptHookThread) endThread = nullptr;
  decltype(&CountScriptHookRewrites) countRewrites = nullptr;
};
StandinHook hook;

template <typename Function>
Function HookExport(HMODULE module, const char* name) {
  const FARPROC function = GetProcAddress(module, name);
  if (function == nullptr) throw std::runtime_error(std::string("the hook has no ") + name);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(function));
}

void CheckDriven(void* driven, ScriptThread* thread) {
  if (driven != thread) {
    throw std::logic_error("the hook has another thread registered than the host recorded");
  }
}

}  // namespace

void PrepareScriptHook(const std::string& pluginPath) {
  if (hook.runFrame != nullptr) return;
  // The hook lies beside the plug-in. Its path is cut from the plug-in's as given, in the ANSI
  // code page: std::filesystem::path would give it back in UTF-8, which LoadLibraryA misreads.
  const std::string path = pluginPath.substr(0, pluginPath.find_last_of("/\\") + 1) + kHookFile;
  const HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    throw std::runtime_error("cannot load " + path + ": system error " +
                             std::to_string(GetLastError()));
  }
  HookExport<decltype(&ConnectScriptHookHarness)>(module, "ConnectScriptHookHarness")(&kHarness);
  hook.endThread = HookExport<decltype(&EndScriptHookThread)>(module, "EndScriptHookThread");
  hook.runFrame = HookExport<decltype(&RunScriptHookFrame)>(module, "RunScriptHookFrame");
  hook.countRewrites =
      HookExport<decltype(&CountScriptHookRewrites)>(module, "CountScriptHookRewrites");
}

void HookRunsFrame(ScriptThread* thread) {
  if (hook.runFrame == nullptr) throw std::logic_error("the script hook is not loaded");
  CheckDriven(hook.runFrame(), thread);
}

void HookEndsThread(ScriptThread* thread) {
  if (hook.endThread == nullptr) throw std::logic_error("the script hook is not loaded");
  CheckDriven(hook.endThread(), thread);
}

std::optional<CallRewrites> HookCallRewrites() {
  if (hook.countRewrites == nullptr) return std::nullopt;
  CallRewrites counts;
  hook.countRewrites(&counts.rewritten, &counts.direct);
  return counts;
}

}  // namespace sim
