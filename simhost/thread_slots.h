// The hook calls a script thread through its virtual slots by number, not by C++ name: slot 0
// is the per-frame handler and slot 4 the destructor slot with its delete flag. Calling them
// this way proves the plug-in's table has the hook's order.
#pragma once

#include "host/script_hook.h"

namespace sim {

#if defined(_WIN32) && !defined(_WIN64)
#define SIM_THISCALL __attribute__((thiscall))
#else
#define SIM_THISCALL
#endif

inline constexpr int kFrameSlot = 0;
inline constexpr int kDestructorSlot = 4;

// GCC's pedantic note that thiscall is meant for methods does not apply: on these plain function
// types it is exactly how the hook calls a slot.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
using FrameSlot = void(SIM_THISCALL*)(ScriptThread*);
using DestructorSlot = ScriptThread*(SIM_THISCALL*)(ScriptThread*, unsigned int);
#pragma GCC diagnostic pop

template <typename Slot>
Slot SlotOf(ScriptThread* thread, int index) {
  return (*reinterpret_cast<Slot* const*>(thread))[index];
}

inline void CallFrameSlot(ScriptThread* thread) {
  SlotOf<FrameSlot>(thread, kFrameSlot)(thread);
}

inline ScriptThread* CallDestructorSlot(ScriptThread* thread, unsigned int deleteFlags) {
  return SlotOf<DestructorSlot>(thread, kDestructorSlot)(thread, deleteFlags);
}

}  // namespace sim
