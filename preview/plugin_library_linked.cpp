// The plug-in linked into the browser page's WebAssembly instead of loaded as a library: opening
// starts it afresh as mapping its library would (linked/linked_plugin.h), closing destroys its
// thread as unmapping does. Each module holds one build, so the path only names it.
#include "linked/linked_plugin.h"
#include "simhost/plugin_library.h"

namespace sim {
namespace {
constexpr std::uint32_t kProcessDetach = 0;
constexpr std::uint32_t kProcessAttach = 1;
// The plug-in's entry registers its thread on attach and answers 1 for every reason.
constexpr std::int32_t kEntryAnswer = 1;
}  // namespace

PluginLibrary::~PluginLibrary() {
  if (module_ != nullptr) linked_plugin::Stop();
}

void PluginLibrary::Open(const std::string& path, EntryObserver observer) {
  if (module_ != nullptr) throw std::logic_error("a plug-in is already loaded");
  linked_plugin::Restart();
  module_ = this;
  entry_ = nullptr;  // the entry is not called by address: Restart() did its work
  path_ = path;
  observer_ = std::move(observer);
  observer_(kProcessAttach, kEntryAnswer);
}

void PluginLibrary::Close() {
  if (module_ == nullptr) return;
  linked_plugin::Stop();
  module_ = nullptr;
  observer_(kProcessDetach, kEntryAnswer);
}

std::int32_t PluginLibrary::CallEntry(std::uint32_t reason) {
  observer_(reason, kEntryAnswer);
  return kEntryAnswer;
}

}  // namespace sim
