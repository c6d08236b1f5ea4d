// Fuzzes the settings reader behind the Linux stand-ins with arbitrary file bytes: binary data,
// huge lines, thousands of sections, no final newline. Lookups like the plug-in's are asked of the
// file, with the buffer sizes the plug-in uses, plus lookups of the names the file itself holds.
// Whatever the bytes, the reader must answer within the buffer and agree with its own parsed
// view: the entry that answers a lookup has the asked names and is the first of them.
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "standin/private_profile.h"

namespace {

// Every lookup reads the whole file again, as the platform's functions do, so an input is asked
// a few representative lookups rather than all the plug-in makes: a file of thousands of
// sections would otherwise make every input a slow one.
constexpr std::uint32_t kBufferSizes[] = {1, 8, 80};
constexpr const char* kSections[] = {"Defaults", "nitro1", ""};
constexpr const char* kKeys[] = {"NitroMaxSpeed", "Enable", "Model", "x1"};
constexpr std::size_t kLookupsFromTheFile = 4;

std::string TheFile() {
  return "/tmp/profile-reader-fuzz-" + std::to_string(getpid()) + ".ini";
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "profile reader: %s\n", what);
  std::abort();
}

// The string answer fits the buffer, is terminated and its length is the count returned. The
// buffer has exactly the asked size, so AddressSanitizer sees any write past it.
void AskString(const char* section, const char* key, const std::string& path) {
  for (const std::uint32_t size : kBufferSizes) {
    std::vector<char> buffer(size, '\x7F');
    const std::uint32_t copied =
        private_profile::GetString(section, key, "Turismo", buffer.data(), size, path.c_str());
    Require(copied < size, "more characters copied than the buffer holds");
    Require(buffer[copied] == '\0', "the answer is not terminated where its count says");
    Require(std::string_view(buffer.data()).size() == copied, "the count is not the length");
  }
}

void Ask(const char* section, const char* key, const std::string& path) {
  private_profile::GetInt(section, key, 250, path.c_str());
  AskString(section, key, path);
}

// A lookup of an entry's own names finds that entry or an earlier one of the same names.
void CheckFirstEntryAnswers(std::string_view bytes,
                            const std::vector<private_profile::ProfileEntry>& entries) {
  for (std::size_t index = 0; index < entries.size() && index < kLookupsFromTheFile; ++index) {
    const auto& entry = entries[index];
    const auto found = private_profile::FindEntry(bytes, entry.section, entry.key);
    if (!found) continue;  // a repeated section is never read
    Require(strcasecmp(found->section.c_str(), entry.section.c_str()) == 0,
            "the answering entry is in another section");
    Require(strcasecmp(found->key.c_str(), entry.key.c_str()) == 0,
            "the answering entry has another key");
    Require(found->line <= entry.line, "a later entry answers before an earlier one");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = TheFile();
  [[maybe_unused]] static const bool removedAtExit =
      std::atexit([] { std::remove(path.c_str()); }) == 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const auto entries = private_profile::ParseEntries(bytes);
  int previousLine = 0;
  for (const auto& entry : entries) {
    Require(entry.line > previousLine, "entries are not in file order");
    previousLine = entry.line;
  }
  CheckFirstEntryAnswers(bytes, entries);

  WriteFile(path, data, size);
  for (const char* section : kSections) {
    for (const char* key : kKeys) Ask(section, key, path);
  }
  for (std::size_t index = 0; index < entries.size() && index < kLookupsFromTheFile; ++index) {
    Ask(entries[index].section.c_str(), entries[index].key.c_str(), path);
  }
  Ask("Defaults", "NitroMaxSpeed", "/nonexistent/nitro.ini");
  return 0;
}
