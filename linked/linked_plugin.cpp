// Starts and stops the plug-in linked into a program.
#include "linked/linked_plugin.h"

#include <new>
#include <optional>

#include "linked/plugin_state.h"
#include "settings/settings.h"
#include "shell/custom_thread.h"
#include "standin/private_profile.h"

namespace linked_plugin {
namespace {

std::optional<private_profile::Profile> settingsFile;
// The thread lives where the library's static thread would, and is destroyed as that one is.
alignas(CustomThread) unsigned char threadStorage[sizeof(CustomThread)];
CustomThread* thread = nullptr;

}  // namespace

void Start(std::string_view settingsFileBytes) {
  settingsFile.emplace(settingsFileBytes);
  Restart();
}

// In the library's order: the state as mapped, the Defaults read, the thread built, the entry.
void Restart() {
  ResetPluginState();
  ReadDefaultSettings();
  thread = new (threadStorage) CustomThread();
  ScriptHookManager::RegisterThread(thread);
}

const private_profile::Profile& SettingsFile() {
  return *settingsFile;
}

void Stop() {
  if (thread != nullptr) thread->CustomThread::~CustomThread();
  thread = nullptr;
  settingsFile.reset();
}

}  // namespace linked_plugin
