// Fuzzes the settings reader's file path: the bytes are written to a file, and the platform
// functions, which read the file again for every call, must answer a number and a text exactly as
// the same bytes held in memory do. The reading itself is fuzzed in memory by
// profile_reader_fuzz.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "standin/private_profile.h"

namespace {

constexpr std::uint32_t kBufferSize = 80;

std::string TheFile() {
  return "/tmp/profile-file-fuzz-" + std::to_string(getpid()) + ".ini";
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "profile file: %s\n", what);
  std::abort();
}

// Every call reads the whole file, so one number and one text show that the bytes pass unchanged.
void RequireSameAnswers(const private_profile::Profile& inMemory, const char* fileName) {
  Require(private_profile::GetInt("Defaults", "NitroMaxSpeed", 250, fileName) ==
              inMemory.Int("Defaults", "NitroMaxSpeed", 250),
          "the file answers another number than its bytes");
  char fromFile[kBufferSize];
  char fromMemory[kBufferSize];
  private_profile::GetString("Nitro1", "Model", "Turismo", fromFile, kBufferSize, fileName);
  inMemory.String("Nitro1", "Model", "Turismo", fromMemory, kBufferSize);
  Require(std::string_view(fromFile) == fromMemory, "the file answers another text than its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = TheFile();
  [[maybe_unused]] static const bool removedAtExit =
      std::atexit([] { std::remove(path.c_str()); }) == 0;
  WriteFile(path, data, size);
  RequireSameAnswers(
      private_profile::Profile(std::string_view(reinterpret_cast<const char*>(data), size)),
      path.c_str());
  return 0;
}
