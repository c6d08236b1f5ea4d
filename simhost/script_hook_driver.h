// The script hook's part in running a plug-in's thread: once per frame it calls the registered
// thread's per-frame handler, and when it ends a thread it calls the thread's virtual destructor
// with the delete flag clear. On Linux the simulated host plays the hook and calls the slots by
// number, as the hook does; on Windows the stand-in ScriptHook.dll, built by the Microsoft-ABI
// compiler, does it through its own declaration of the thread class.
#pragma once

#include <optional>
#include <string>

#include "host/script_hook.h"

namespace sim {

// Makes the hook ready before the plug-in at `pluginPath` is loaded and binds to it. On Windows
// the stand-in hook beside the plug-in is loaded once and stays loaded, as in the game.
void PrepareScriptHook(const std::string& pluginPath);

// Throws std::logic_error when the hook has another thread registered than `thread`.
void HookRunsFrame(ScriptThread* thread);
void HookEndsThread(ScriptThread* thread);

// What the hook has done with the calls of SpeedyInvoke since it was loaded: on Windows the
// stand-in hook rewrites each call instruction that reaches it into a direct call of the native
// it served. On Linux, and before the hook is loaded, there is nothing to count.
struct CallRewrites {
  unsigned rewritten = 0;  // call instructions rewritten
  unsigned direct = 0;     // calls that then reached a native straight through one
};
std::optional<CallRewrites> HookCallRewrites();

}  // namespace sim
