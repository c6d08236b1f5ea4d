// Loads a plug-in library as the game's process does: mapping it runs its static
// initialisation; the entry is then called by the host. Closing unmaps it, so the next load
// starts again from fresh process-wide state.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

using PluginEntry = std::int32_t (*)(void* module, std::uint32_t reason, void* reserved);

class PluginLibrary {
 public:
  PluginLibrary() = default;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary();

  // Throws std::runtime_error with the loader's message when the library cannot be loaded or
  // has no entry.
  void Open(const std::string& path);
  // Throws when the library stays mapped after closing (its state would leak into the next load).
  void Close();
  bool IsOpen() const { return module_ != nullptr; }
  std::int32_t CallEntry(std::uint32_t reason);

 private:
  void* module_ = nullptr;
  PluginEntry entry_ = nullptr;
  std::string path_;
};

}  // namespace sim
