// The C++ runtime of the WebAssembly toolchain is built without unwinding, so in the page a
// thrown exception ends the call it was thrown in: its message goes to the page, and the module
// traps. The page shows the message and takes a fresh instance for its next call. Everything this
// code throws (scenario and settings errors among them) is a std::exception. A TOML syntax error
// never reaches the scenario reader's catch, which would add its place, so its place is added
// here as nitro-sim prints it.
#include <toml++/toml.h>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

#include "simulator/scenario.h"

namespace {

std::string MessageOf(const void* thrown, const std::type_info* type) {
  if (type != nullptr && *type == typeid(toml::parse_error)) {
    const auto& error = *static_cast<const toml::parse_error*>(thrown);
    const toml::source_region& source = error.source();
    const simulator::SourcePlace place{source.path ? *source.path : std::string(),
                                       static_cast<int>(source.begin.line),
                                       static_cast<int>(source.begin.column)};
    return simulator::FormatPlace(place) + ": " + std::string(error.description());
  }
  return static_cast<const std::exception*>(thrown)->what();
}

}  // namespace

extern "C" {

__attribute__((import_module("page"), import_name("stopped"))) void PageStopped(const char* message,
                                                                                std::size_t size);

// Never freed: the instance ends with the throw.
void* __cxa_allocate_exception(std::size_t size) noexcept {
  return std::malloc(size);
}

[[noreturn]] void __cxa_throw(void* thrown, std::type_info* type, void (*)(void*)) {
  const std::string message = MessageOf(thrown, type);
  PageStopped(message.data(), message.size());
  __builtin_trap();
}

}  // extern "C"
