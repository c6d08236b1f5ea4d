// The C++ runtime of the WebAssembly toolchain is built without unwinding, so in the page a
// thrown exception ends the call it was thrown in: its message goes to the page, and the module
// traps. The page shows the message and takes a fresh instance for its next call. Everything this
// code throws (scenario and settings errors among them) is a std::exception.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

extern "C" {

__attribute__((import_module("page"), import_name("stopped"))) void PageStopped(const char* message,
                                                                                std::size_t size);

// Never freed: the instance ends with the throw.
void* __cxa_allocate_exception(std::size_t size) noexcept {
  return std::malloc(size);
}

[[noreturn]] void __cxa_throw(void* thrown, std::type_info*, void (*)(void*)) {
  const char* message = static_cast<const std::exception*>(thrown)->what();
  PageStopped(message, std::strlen(message));
  __builtin_trap();
}

}  // extern "C"
