// Fuzzes the checker's readers of files found in a game's folder: the PE reader (headers, import
// and export tables, version resource) and the wave file check, on arbitrary bytes in memory.
// Every input must give an image or a description of what is wrong, never a read outside the
// bytes; the sanitizers catch the rest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tools/nitro-check/pe_image.h"
#include "tools/nitro-check/wave_file.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "pe image: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checker::MemoryBytes bytes(std::string_view(reinterpret_cast<const char*>(data), size));
  const checker::PeReading reading = checker::ReadPeImage(bytes);
  Require(reading.image.has_value() != !reading.problem.empty(),
          "a file must give either an image or a problem");
  if (reading.image) {
    for (const checker::Section& section : reading.image->sections) {
      Require(std::uint64_t{section.rawOffset} + section.rawSize <= size || section.rawSize == 0,
              "a section's bytes lie outside the file");
    }
  }
  const checker::WaveCheck wave = checker::CheckWaveFile(bytes);
  Require(!wave.description.empty(), "a wave check must say what it found");
  return 0;
}
