// The library's start-up and entry. Static initialisation runs in definition order within this
// file: the Defaults section of the settings is read first, the thread is built last. The entry
// registers the thread when the process attaches and never fails the load.
#include "host/windows_api.h"
#include "settings/settings.h"
#include "shell/custom_thread.h"

namespace {

constexpr std::uint32_t kProcessAttach = 1;

const bool defaultsRead = (ReadDefaultSettings(), true);
CustomThread nitroThread;

}  // namespace

std::int32_t WINAPI_CALL DllMain(void*, std::uint32_t reason, void*) {
  if (reason == kProcessAttach) ScriptHookManager::RegisterThread(&nitroThread);
  return 1;
}
