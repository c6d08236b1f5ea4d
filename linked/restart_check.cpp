// Checks the restart of the linked plug-in by what it does: every writable variable of the
// plug-in is changed, in every byte, and after ResetPluginState each must hold again, byte for
// byte, what it held when the program was mapped, before anything of the plug-in ran. A restart
// that forgets a variable, only reads it or writes part of it leaves changed bytes behind.
//
//   restart_check TABLE
// TABLE (written by resets_test.sh from the symbols of this program and of the plug-in's
// objects): a first line "reference ADDRESS" giving where linked_plugin::ResetPluginState is in
// the symbol table, then one line "ADDRESS SIZE NAME" per variable, addresses in hexadecimal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "linked/plugin_state.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RESTART_CHECK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RESTART_CHECK_UNDER_ASAN 1
#endif
#ifdef RESTART_CHECK_UNDER_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct Variable {
  std::string name;
  unsigned char* bytes;
  std::size_t size;
  std::vector<unsigned char> fresh;  // as mapped
};

// Clang's AddressSanitizer counts the red zone after a variable in its symbol's size; nothing may
// touch it, so the variable ends at its first poisoned byte.
std::size_t OwnSize([[maybe_unused]] unsigned char* bytes, std::size_t size) {
#ifdef RESTART_CHECK_UNDER_ASAN
  if (void* poisoned = __asan_region_is_poisoned(bytes, size)) {
    return static_cast<std::size_t>(static_cast<unsigned char*>(poisoned) - bytes);
  }
#endif
  return size;
}

// The variables at their addresses in this process: the table's addresses moved by where the
// program was loaded, found from the restart's own address.
std::vector<Variable> ReadTable(const char* path) {
  std::ifstream table(path);
  std::string word;
  std::uintptr_t reference = 0;
  if (!(table >> word >> std::hex >> reference) || word != "reference") return {};
  const std::uintptr_t shift =
      reinterpret_cast<std::uintptr_t>(&linked_plugin::ResetPluginState) - reference;
  std::vector<Variable> variables;
  std::uintptr_t address = 0;
  std::size_t size = 0;
  std::string name;
  while (table >> std::hex >> address >> std::dec >> size >> name) {
    auto* bytes = reinterpret_cast<unsigned char*>(address + shift);
    size = OwnSize(bytes, size);
    variables.push_back({name, bytes, size, std::vector<unsigned char>(bytes, bytes + size)});
  }
  return variables;
}

// Every byte of every variable changed in its lowest bit, which keeps a flag a valid bool.
void ChangeEveryByte(const std::vector<Variable>& variables) {
  for (const Variable& variable : variables) {
    for (std::size_t at = 0; at < variable.size; ++at) variable.bytes[at] ^= 1;
  }
}

// Reports each variable whose bytes differ from the fresh ones; returns how many do.
int ReportChanged(const std::vector<Variable>& variables) {
  int changed = 0;
  for (const Variable& variable : variables) {
    for (std::size_t at = 0; at < variable.size; ++at) {
      if (variable.bytes[at] == variable.fresh[at]) continue;
      std::fprintf(stderr,
                   "%s is not put back by the restart (linked/plugin_state.cpp): byte %zu of %zu "
                   "is 0x%02x, 0x%02x in a fresh load\n",
                   variable.name.c_str(), at, variable.size, variable.bytes[at],
                   variable.fresh[at]);
      ++changed;
      break;
    }
  }
  return changed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: restart_check TABLE\n";
    return 2;
  }
  const std::vector<Variable> variables = ReadTable(argv[1]);
  if (variables.empty()) {
    std::cerr << "no variable read from " << argv[1] << "\n";
    return 2;
  }
  ChangeEveryByte(variables);
  linked_plugin::ResetPluginState();
  const int changed = ReportChanged(variables);
  if (changed != 0) {
    std::cerr << changed << " of the plug-in's " << variables.size()
              << " variables differ from a fresh load after the restart\n";
    return 1;
  }
  std::cout << "the restart puts back every byte of the plug-in's " << variables.size()
            << " variables\n";
  return 0;
}
