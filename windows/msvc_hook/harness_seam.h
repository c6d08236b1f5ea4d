// The seam between the stand-in ScriptHook.dll, built by the Microsoft-ABI compiler, and the
// harness that plays the host, built by GCC. Their C++ ABIs differ, so the seam is plain C: a
// table of cdecl functions that the harness hands to the hook, and four cdecl exports of the
// hook that the harness finds by name. Threads and call records cross it as addresses; both
// sides agree on the objects' layout, not on their C++ types.
#pragma once

#if defined(SCRIPTHOOK_STANDIN_HOOK)
#define SCRIPTHOOK_HARNESS_EXPORT __declspec(dllexport)
#else
#define SCRIPTHOOK_HARNESS_EXPORT
#endif

extern "C" {

// Everything a plug-in asks of the hook, as it reaches the harness.
struct ScriptHookHarness {
  void (*threadConstructed)(void* thread);
  void (*threadNamed)(void* thread, const char* name);
  void (*threadDestroyed)(void* thread);
  void (*threadRegistered)(void* thread);
  // A native call: the record, the hash, and where the call returns to in the plug-in.
  void (*invokeNative)(void* context, unsigned int hash, const void* callSite);
  void* (*alternateNative)(unsigned int alternateHash);
  // What the hook found wrong in how the plug-in called it.
  void (*hookFault)(const char* what);
};

// Until the harness is connected the hook passes nothing on and runs no native.
SCRIPTHOOK_HARNESS_EXPORT void ConnectScriptHookHarness(const ScriptHookHarness* harness);

// Calls the registered thread's per-frame handler; returns the thread, or null when none is
// registered.
SCRIPTHOOK_HARNESS_EXPORT void* RunScriptHookFrame(void);

// Ends the registered thread through its virtual destructor with the delete flag clear, as for a
// thread the hook did not allocate; returns the thread, or null when none is registered.
SCRIPTHOOK_HARNESS_EXPORT void* EndScriptHookThread(void);

// How many call instructions the hook has rewritten into direct calls since it was loaded, and
// how many calls have since reached a native through them.
SCRIPTHOOK_HARNESS_EXPORT void CountScriptHookRewrites(unsigned* rewritten, unsigned* direct);
}
