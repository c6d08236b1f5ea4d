// The stand-in script hook, built as the real one is: by the Microsoft-ABI compiler, from the
// hook's own declarations, with no runtime library. It constructs, names and destroys the base
// part of a plug-in's thread, keeps the registered thread, runs it frame by frame and ends it
// through its own declaration of the thread class, and passes everything on to the harness.
//
// Like the real hook it rewrites the code that calls SpeedyInvoke: the first call from a call
// instruction turns that instruction into a direct call of an entry bound to the native it
// served, so later calls from there never pass through SpeedyInvoke and always run that native.
#include "windows/msvc_hook/harness_seam.h"
#include "windows/msvc_hook/hook_declarations.h"
#include "windows/msvc_hook/system_functions.h"

namespace {

const ScriptHookHarness* harness = nullptr;
ScriptThread* registeredThread = nullptr;
// What the rewriting did, so that a test can tell that it happened.
unsigned rewrittenCalls = 0;
unsigned directCalls = 0;

using Byte = unsigned char;

void ReportFault(const char* what) {
  if (harness) harness->hookFault(what);
}

// A fault's text with the call site and the hashes in hexadecimal, as `0x` and eight digits.
class FaultText {
 public:
  FaultText() { text_[0] = 0; }
  FaultText& operator<<(const char* text) {
    while (*text && length_ + 1 < sizeof text_) text_[length_++] = *text++;
    text_[length_] = 0;
    return *this;
  }
  FaultText& operator<<(u32 value) {
    char digits[11] = "0x";
    for (int index = 9; index >= 2; --index, value >>= 4)
      digits[index] = "0123456789ABCDEF"[value & 0xF];
    return *this << digits;
  }
  const char* Text() const { return text_; }

 private:
  char text_[160];  // not zeroed as a whole: the hook has no runtime library to do it
  unsigned length_ = 0;
};

u32 AddressOf(const void* address) {
  return static_cast<u32>(reinterpret_cast<__SIZE_TYPE__>(address));
}

void RunNative(NativeContext* context, u32 hash, const void* callSite) {
  if (harness) harness->invokeNative(context, hash, callSite);
}

// The only shape of call the hook can rewrite: `call dword ptr [slot]`, FF 15 and the address of
// an import slot that holds SpeedyInvoke, with the record and the hash pushed before it. The
// rewritten call is `call entry` (E8 and the offset) and a nop, over the same six bytes, so the
// pushed arguments stay where the entry and the caller expect them.
constexpr unsigned kCallLength = 6;
constexpr unsigned kDirectCallLength = 5;

// The entries bound so far, one for each native reached through a rewritten call: entry N runs
// the native of boundHashes[N].
constexpr unsigned kEntryCount = 64;
u32 boundHashes[kEntryCount];
unsigned boundCount = 0;

// What every entry does, kept out of line so that each entry stays a few instructions long. The
// return address is the nop after the rewritten call, one byte before the original call's.
[[gnu::noinline]] void RunBoundNative(NativeContext* context, u32 boundHash, u32 pushedHash,
                                      const Byte* returnAddress) {
  const Byte* callSite = returnAddress + 1;
  ++directCalls;
  if (pushedHash != boundHash) {
    ReportFault((FaultText() << "the call at " << AddressOf(callSite - kCallLength)
                             << " was bound to native " << boundHash << " but now asks for "
                             << pushedHash)
                    .Text());
  }
  RunNative(context, boundHash, callSite);
}

// An entry is reached by the rewritten call with the caller's two pushed arguments, as a native
// of the hook's would be: the record, and the hash the caller meant, which must be the bound one.
template <unsigned N>
void __cdecl BoundEntry(NativeContext* context, u32 pushedHash) {
  RunBoundNative(context, boundHashes[N], pushedHash,
                 static_cast<const Byte*>(__builtin_return_address(0)));
}

using Entry = void(__cdecl*)(NativeContext*, u32);
template <typename Index, Index... N>
struct EntryTable {
  static constexpr Entry entries[] = {&BoundEntry<N>...};
};
using Entries = __make_integer_seq<EntryTable, unsigned, kEntryCount>;

Entry EntryFor(u32 hash) {
  for (unsigned index = 0; index < boundCount; ++index) {
    if (boundHashes[index] == hash) return Entries::entries[index];
  }
  if (boundCount == kEntryCount) return nullptr;
  boundHashes[boundCount] = hash;
  return Entries::entries[boundCount++];
}

bool CallsThroughImportSlot(const Byte* call, const void* invoke) {
  if (call[0] != 0xFF || call[1] != 0x15) return false;
  const void* const* slot;
  __builtin_memcpy(&slot, call + 2, sizeof slot);
  return *slot == invoke;
}

void RewriteAsDirectCall(Byte* call, Entry entry) {
  unsigned long protection = 0;
  if (!VirtualProtect(call, kCallLength, kPageExecuteReadWrite, &protection)) {
    ReportFault((FaultText() << "cannot write the call at " << AddressOf(call)).Text());
    return;
  }
  const u32 offset =
      AddressOf(reinterpret_cast<const void*>(entry)) - AddressOf(call + kDirectCallLength);
  call[0] = 0xE8;
  __builtin_memcpy(call + 1, &offset, sizeof offset);
  call[5] = 0x90;
  VirtualProtect(call, kCallLength, protection, &protection);
  FlushInstructionCache(GetCurrentProcess(), call, kCallLength);
  ++rewrittenCalls;
}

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
  Byte* const returnAddress = static_cast<Byte*>(__builtin_return_address(0));
  Byte* const call = returnAddress - kCallLength;
  if (!CallsThroughImportSlot(call, reinterpret_cast<const void*>(&NativeInvoke::SpeedyInvoke))) {
    ReportFault((FaultText() << "native " << hash << " called from " << AddressOf(returnAddress)
                             << " by another instruction than call dword ptr [import slot]")
                    .Text());
  } else if (const Entry entry = EntryFor(hash)) {
    RewriteAsDirectCall(call, entry);
  } else {
    ReportFault((FaultText() << "no entry left to bind native " << hash << " to").Text());
  }
  RunNative(context, hash, returnAddress);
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

void CountScriptHookRewrites(unsigned* rewritten, unsigned* direct) {
  *rewritten = rewrittenCalls;
  *direct = directCalls;
}
