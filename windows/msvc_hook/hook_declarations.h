// The script hook's classes as the hook itself declares them, for the stand-in ScriptHook.dll that
// the Microsoft-ABI compiler builds (clang targeting i686-pc-windows-msvc). They are written from
// the platform's facts, not from the plug-in's host/script_hook.h, so that the plug-in, built by
// GCC from its own header, meets a hook whose names, object layout, virtual table and calling
// conventions come from the other compiler, as the real hook's do.
#pragma once

#define SCRIPTHOOK_EXPORT __declspec(dllexport)

// Older hooks lack the alternate native lookup: built that way, the stand-in exports no such name.
#if defined(SCRIPTHOOK_WITHOUT_ALTERNATE_LOOKUP)
#define SCRIPTHOOK_ALTERNATE_LOOKUP_EXPORT
#else
#define SCRIPTHOOK_ALTERNATE_LOOKUP_EXPORT SCRIPTHOOK_EXPORT
#endif

typedef unsigned int u32;

class NativeContext;

class ScriptThread {
  // Virtual slots go in the order of declaration: the per-frame handler first, the destructor
  // last.
 protected:
  virtual void RunTick();
  SCRIPTHOOK_EXPORT virtual void RunScript();
  SCRIPTHOOK_EXPORT virtual void OnStart();
  SCRIPTHOOK_EXPORT virtual void OnKill();
  SCRIPTHOOK_EXPORT void SetName(char* name);

 public:
  SCRIPTHOOK_EXPORT ScriptThread();
  SCRIPTHOOK_EXPORT virtual ~ScriptThread();

 private:
  friend class ScriptHookManager;
  char* name;
};

class ScriptHookManager {
 public:
  SCRIPTHOOK_EXPORT static void RegisterThread(ScriptThread* thread);

  // The stand-in's scheduler, not exported under these names (see harness_seam.h): one frame of
  // the registered thread, and the end of it through its virtual destructor.
  static ScriptThread* RunFrame();
  static ScriptThread* EndThread();
};

class NativeInvoke {
  SCRIPTHOOK_EXPORT static void SpeedyInvoke(NativeContext* context, u32 hash);
};

class Game {
 public:
  SCRIPTHOOK_ALTERNATE_LOOKUP_EXPORT static void* GetNativeAddressFromAlternateHash(u32 hash);
};
