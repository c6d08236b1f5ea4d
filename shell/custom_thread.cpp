// The script thread: built once at load, driven by the hook frame after frame.
#include "shell/custom_thread.h"

#include <new>

#include "shell/frame_driver.h"
#include "shell/hotkeys.h"

namespace {
// The hook takes the name as writable text.
char threadName[] = "Nitro";
}  // namespace

CustomThread::CustomThread() {
  SetName(threadName);
  keyLock = 0;
}

void CustomThread::OnFrame() {
  RunFrameDriver();
  HandleHotkeys(keyLock);
}

// The hook destroys threads through this slot; bit 0 of the flag also frees the storage.
ScriptThread* CustomThread::DeletingDestructor(unsigned int deleteFlags) {
  this->CustomThread::~CustomThread();
  if (deleteFlags & 1u) ::operator delete(this);
  return this;
}
