// The hook's part on Linux: the stand-in hook is linked in, and the host calls the thread's slots
// by number.
#include "simhost/script_hook_driver.h"
#include "simhost/thread_slots.h"

namespace sim {

void PrepareScriptHook(const std::string&) {}

void HookRunsFrame(ScriptThread* thread) {
  CallFrameSlot(thread);
}

void HookEndsThread(ScriptThread* thread) {
  CallDestructorSlot(thread, 0);
}

std::optional<CallRewrites> HookCallRewrites() {
  return std::nullopt;
}

}  // namespace sim
