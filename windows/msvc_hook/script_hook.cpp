// The stand-in script hook, built as the real one is: by the Microsoft-ABI compiler, from the
// hook's own declarations, with no runtime library. It constructs, names and destroys the base
// part of a plug-in's thread, keeps the registered thread, runs it frame by frame and ends it
// through its own declaration of the thread class, and passes everything on to the harness.
#include "windows/msvc_hook/harness_seam.h"
#include "windows/msvc_hook/hook_declarations.h"

namespace {

const ScriptHookHarness* harness = nullptr;
ScriptThread* registeredThread = nullptr;

}  // namespace

ScriptThread::ScriptThread() : name(nullptr) {
  if (harness) harness->threadConstructed(this);
}

ScriptThread::~ScriptThread() {
  if (registeredThread == this) registeredThread = nullptr;
  if (harness) harness->threadDestroyed(this);
}

void ScriptThread::RunTick() {}
void ScriptThread::RunScript() {}
void ScriptThread::OnStart() {}
void ScriptThread::OnKill() {}

void ScriptThread::SetName(char* newName) {
  name = newName;
  if (harness) harness->threadNamed(this, newName);
}

void ScriptHookManager::RegisterThread(ScriptThread* thread) {
  registeredThread = thread;
  if (harness) harness->threadRegistered(thread);
}

ScriptThread* ScriptHookManager::RunFrame() {
  ScriptThread* thread = registeredThread;
  if (thread) thread->RunTick();
  return thread;
}

ScriptThread* ScriptHookManager::EndThread() {
  ScriptThread* thread = registeredThread;
  if (thread) thread->~ScriptThread();
  return thread;
}

void NativeInvoke::SpeedyInvoke(NativeContext* context, u32 hash) {
  if (harness) harness->invokeNative(context, hash);
}

void* Game::GetNativeAddressFromAlternateHash(u32 hash) {
  return harness ? harness->alternateNative(hash) : nullptr;
}

// The base class's deleting destructor refers to it. The hook allocates nothing, so it has
// nothing to free.
void operator delete(void*) noexcept {}
void operator delete(void*, unsigned int) noexcept {}

void ConnectScriptHookHarness(const ScriptHookHarness* newHarness) {
  harness = newHarness;
}

void* RunScriptHookFrame() {
  return ScriptHookManager::RunFrame();
}

void* EndScriptHookThread() {
  return ScriptHookManager::EndThread();
}
