// Makes each of the stand-in hook's faults fire once, and checks that the hook counts what it
// rewrote: loads ScriptHook.dll and call_site_fixture.dll from this program's folder, hands the
// hook a harness that keeps what it reports, and calls the fixture's two call sites the hook
// cannot serve. Runs under Wine; prints what the hook did and exits with 0 when it was exactly:
//   - SharedSite with GetPlayerIndex's hash: the call is rewritten, no fault;
//   - SharedSite with GetCurrentEpisode's hash: it goes straight to the entry bound to
//     GetPlayerIndex, which reports the mismatch;
//   - CallThroughRegister: not a call the hook can rewrite, which it reports.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host/script_hook.h"
#include "windows/msvc_hook/harness_seam.h"

namespace {

constexpr std::uint32_t kGetPlayerIndex = 0x1CC648EA;
constexpr std::uint32_t kGetCurrentEpisode = 0x0ECE0B08;

std::vector<std::string> faults;
std::vector<std::uint32_t> nativesRun;

void Ignore(void*) {}
void IgnoreName(void*, const char*) {}
void RunNative(void* context, unsigned int hash, const void*) {
  static_cast<NativeContext*>(context)->args[0] = 0;
  nativesRun.push_back(hash);
}
void* NoAlternate(unsigned int) {
  return nullptr;
}
void KeepFault(const char* what) {
  faults.emplace_back(what);
}
const ScriptHookHarness kHarness = {&Ignore,    &IgnoreName,  &Ignore,   &Ignore,
                                    &RunNative, &NoAlternate, &KeepFault};

template <typename Function>
Function Find(HMODULE module, const char* name) {
  const FARPROC found = module ? GetProcAddress(module, name) : nullptr;
  if (found == nullptr) std::printf("cannot find %s\n", name);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

void (*sharedSite)(int second, NativeContext* record) = nullptr;
NativeSlot (*callThroughRegister)(NativeContext* record, std::uint32_t hash) = nullptr;

struct Step {
  const char* what;
  void (*call)(NativeContext& record);
  unsigned rewritten;           // call instructions rewritten so far
  unsigned direct;              // calls that went straight to a bound entry so far
  std::uint32_t nativeRun;      // the native the harness is asked to run
  std::string_view faultStart;  // the start of the one fault expected, or empty
  std::string_view faultEnd;    // and its end (the call site's address lies between)
};

const Step kSteps[] = {
    {"SharedSite, first hash", [](NativeContext& record) { sharedSite(0, &record); }, 1, 0,
     kGetPlayerIndex, "", ""},
    {"SharedSite, second hash", [](NativeContext& record) { sharedSite(1, &record); }, 1, 1,
     kGetPlayerIndex, "the call at 0x",
     " was bound to native 0x1CC648EA but now asks for 0x0ECE0B08"},
    {"CallThroughRegister",
     [](NativeContext& record) { callThroughRegister(&record, kGetCurrentEpisode); }, 1, 1,
     kGetCurrentEpisode, "native 0x0ECE0B08 called from 0x",
     " by another instruction than call dword ptr [import slot]"},
};

}  // namespace

int main() {
  const HMODULE hook = LoadLibraryA("ScriptHook.dll");
  const HMODULE fixture = LoadLibraryA("call_site_fixture.dll");
  const auto connect = Find<void (*)(const ScriptHookHarness*)>(hook, "ConnectScriptHookHarness");
  const auto count = Find<void (*)(unsigned*, unsigned*)>(hook, "CountScriptHookRewrites");
  sharedSite = Find<decltype(sharedSite)>(fixture, "SharedSite");
  callThroughRegister = Find<decltype(callThroughRegister)>(fixture, "CallThroughRegister");
  if (!connect || !count || !sharedSite || !callThroughRegister) return 1;
  connect(&kHarness);

  bool allAsExpected = true;
  for (const Step& step : kSteps) {
    faults.clear();
    nativesRun.clear();
    NativeContext record{};
    step.call(record);
    unsigned rewritten = 0;
    unsigned direct = 0;
    count(&rewritten, &direct);
    const bool faultAsExpected =
        step.faultStart.empty() ? faults.empty()
                                : faults.size() == 1 && faults[0].starts_with(step.faultStart) &&
                                      faults[0].ends_with(step.faultEnd);
    const bool asExpected = faultAsExpected && rewritten == step.rewritten &&
                            direct == step.direct && nativesRun.size() == 1 &&
                            nativesRun[0] == step.nativeRun;
    std::printf("%s: %u rewritten, %u direct, native 0x%08X, faults: %s%s\n", step.what, rewritten,
                direct, nativesRun.empty() ? 0u : nativesRun[0],
                faults.empty() ? "none" : faults[0].c_str(), asExpected ? "" : "  (not expected)");
    allAsExpected = allAsExpected && asExpected;
  }
  return allAsExpected ? 0 : 1;
}
