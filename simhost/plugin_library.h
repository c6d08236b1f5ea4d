// Loads a plug-in library as the game's process does: mapping it runs its static
// initialisation, then the entry runs with process attach; unloading runs the entry with process
// detach, then the static destructors. On Windows the system loader does both inside LoadLibrary
// and FreeLibrary, through the library's start-up routine (the entry point in its header), which
// runs the static initialisation and destructors around DllMain; on Linux this class does the
// same steps itself. Either way the observer hears of each call of the entry once the loader's
// work for it is done, so the host records the same sequence on both. Closing unmaps the
// library, so the next load starts again from fresh process-wide state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sim {

#if defined(_WIN32) && !defined(_WIN64)
#define SIM_ENTRY_CALL __attribute__((stdcall))
#else
#define SIM_ENTRY_CALL
#endif

using PluginEntry = std::int32_t(SIM_ENTRY_CALL*)(void* module, std::uint32_t reason,
                                                  void* reserved);
using EntryObserver = std::function<void(std::uint32_t reason, std::int32_t answer)>;

class PluginLibrary {
 public:
  PluginLibrary() = default;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary();

  // Maps the library and runs its entry with process attach. Throws std::runtime_error with the
  // loader's message when the library cannot be loaded or has no entry.
  void Open(const std::string& path, EntryObserver observer);
  // Runs the entry with process detach and unmaps the library. Throws when the library stays
  // mapped after closing (its state would leak into the next load).
  void Close();
  bool IsOpen() const { return module_ != nullptr; }
  // Calls the entry with `reason`, as the loader does for thread attach and detach; the observer
  // hears of it like of any other call.
  std::int32_t CallEntry(std::uint32_t reason);

 private:
  void* module_ = nullptr;
  PluginEntry entry_ = nullptr;
  std::string path_;
  EntryObserver observer_;
};

}  // namespace sim
