// The plug-in's one script thread. The hook calls OnFrame once per game frame; the frame runs
// the driver and then the hotkeys. `keyLock` belongs to the hotkeys: 0 armed, 1 locked until the
// host timer has passed the lock-out.
#pragma once

#include <cstdint>

#include "host/script_hook.h"

class CustomThread : public ScriptThread {
 public:
  CustomThread();
  ~CustomThread() = default;

  void OnFrame() override;
  ScriptThread* DeletingDestructor(unsigned int deleteFlags) override;

  std::int32_t keyLock;
};
