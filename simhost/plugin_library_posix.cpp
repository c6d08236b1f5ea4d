// The plug-in loader on Linux: dlopen, the exported entry, dlclose. The entry is called here
// between them, as the system loader calls it on Windows.
#include <dlfcn.h>

#include <stdexcept>
#include <utility>

#include "simhost/plugin_library.h"

namespace sim {
namespace {
constexpr std::uint32_t kProcessDetach = 0;
constexpr std::uint32_t kProcessAttach = 1;
}  // namespace

PluginLibrary::~PluginLibrary() {
  if (module_ != nullptr) dlclose(module_);
}

void PluginLibrary::Open(const std::string& path, EntryObserver observer) {
  if (module_ != nullptr) throw std::logic_error("a plug-in is already loaded");
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
  // dlsym finds DllMain by its exported name; without it there is nothing to call, and the handle
  // is closed here because module_ does not hold it yet.
  auto entry = reinterpret_cast<PluginEntry>(dlsym(module, "DllMain"));
  if (entry == nullptr) {
    dlclose(module);
    throw std::runtime_error(path + " has no entry DllMain");
  }
  module_ = module;
  entry_ = entry;
  path_ = path;
  observer_ = std::move(observer);
  // The members are filled first because CallEntry reads them. dlopen has already run the static
  // initialisation, so attach comes after it.
  CallEntry(kProcessAttach);
}

void PluginLibrary::Close() {
  if (module_ == nullptr) return;
  // Called directly, not through CallEntry, so that the observer hears of the detach only after
  // dlclose.
  const std::int32_t answer = entry_(module_, kProcessDetach, nullptr);
  dlclose(module_);
  module_ = nullptr;
  entry_ = nullptr;
  observer_(kProcessDetach, answer);
  // RTLD_NOLOAD maps nothing; it yields a handle only for a library still resident, and that extra
  // reference is dropped before the throw.
  if (void* still = dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(still);
    throw std::runtime_error(path_ + " stayed loaded after closing");
  }
}

std::int32_t PluginLibrary::CallEntry(std::uint32_t reason) {
  const std::int32_t answer = entry_(module_, reason, nullptr);
  observer_(reason, answer);
  return answer;
}

}  // namespace sim
