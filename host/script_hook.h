// The script hook's surface: the only part of the outside library that the plug-in knows.
// The hook exports the thread base class, thread registration and the native invocation; the
// plug-in imports them. The record layout and the virtual slot order belong to the hook and are
// fixed: on 32-bit Windows they must match it byte for byte.
//
// The hook is built by the platform's own compiler (the Microsoft C++ ABI), the Windows plug-in
// by GCC. The two agree on what matters here: members use thiscall (GCC's default for MinGW's
// i686 target since 4.7), virtual slots follow the order of declaration, and static members use
// cdecl. They differ in names, so the Windows import library binds each declaration below to the
// hook's decorated name in script_hook.def, beside this header: a different hook version changes
// those two files and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#if defined(SCRIPTHOOK_STANDIN_BUILD)
#define SCRIPTHOOK_API  // the harness, which reaches the stand-in hook only through its C seam
#else
#define SCRIPTHOOK_API __declspec(dllimport)
#endif
#else
#define SCRIPTHOOK_API __attribute__((visibility("default")))
#endif

// One argument or result slot of a native call: 32 bits on the real platform. On a 64-bit build
// of the simulated host a slot must hold a pointer, so it is pointer-sized there.
using NativeSlot = std::uintptr_t;

// Three floats, as the plug-in keeps positions and out-vectors.
struct Vector3 {
  float x;
  float y;
  float z;
};

// An out-vector as the host leaves it in the record before the copy-back.
struct NativeVector {
  float x;
  float y;
  float z;
  std::uint32_t reserved;
};

inline constexpr std::size_t kNativeVectorCount = 4;
inline constexpr std::size_t kNativeArgSlots = 16;

// The call record handed to the hook for every native. Slot 0 of `args` doubles as the result.
struct NativeContext {
  NativeSlot* resultPtr;
  std::uint32_t argCount;
  NativeSlot* argsPtr;
  std::uint32_t vectorCount;  // 0 before the call; the host raises it per out-vector it fills
  Vector3* vectorDest[kNativeVectorCount];
  NativeVector vectorData[kNativeVectorCount];
  NativeSlot args[kNativeArgSlots];
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(NativeContext, resultPtr) == 0);
static_assert(offsetof(NativeContext, argCount) == 4);
static_assert(offsetof(NativeContext, argsPtr) == 8);
static_assert(offsetof(NativeContext, vectorCount) == 12);
static_assert(offsetof(NativeContext, vectorDest) == 16);
static_assert(offsetof(NativeContext, vectorData) == 32);
static_assert(offsetof(NativeContext, args) == 96);
static_assert(sizeof(NativeVector) == 16);
#endif

// A native's entry as the hook hands it out for an alternate hash.
using NativeHandler = void (*)(NativeContext* context);

// The hook's script-thread base class. The virtual slots are in the hook's order: the per-frame
// handler, three hooks the plug-in inherits unchanged, and last the destructor slot, which takes
// a delete flag (bit 0: free the storage) and returns the object's address. The destructor slot
// is an ordinary virtual function because the Microsoft ABI gives a virtual destructor one slot
// of exactly this shape, where GCC would lay out two.
class SCRIPTHOOK_API ScriptThread {
 public:
  ScriptThread();
  ~ScriptThread();
  ScriptThread(const ScriptThread&) = delete;
  ScriptThread& operator=(const ScriptThread&) = delete;

  // The hook takes the name as writable text, so callers pass text they own, never a literal.
  void SetName(char* name);

  virtual void OnFrame() = 0;
  virtual void RunScript();
  virtual void OnStart();
  virtual void OnKill();
  virtual ScriptThread* DeletingDestructor(unsigned int deleteFlags);

 private:
  // The hook's own part of every thread object, which its constructor, SetName and destructor
  // write; the plug-in never touches it. The plug-in's own fields follow it, so it must be at
  // least as large as the hook's, or the hook would write over them: the hook checked keeps one
  // pointer after the table pointer (an object of 8 bytes); the rest is room for a hook version
  // that keeps more.
  unsigned char hookPart[64];
};

class SCRIPTHOOK_API ScriptHookManager {
 public:
  static void RegisterThread(ScriptThread* thread);
};

class SCRIPTHOOK_API NativeInvoke {
 public:
  static void SpeedyInvoke(NativeContext* context, std::uint32_t hash);
};

class SCRIPTHOOK_API Game {
 public:
  static NativeHandler GetNativeAddressFromAlternateHash(std::uint32_t alternateHash);
};
