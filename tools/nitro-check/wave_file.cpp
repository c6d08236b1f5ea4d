// Walks a wave file's chunks by their headers, as the system's player does, to find its format
// and its samples.
#include "tools/nitro-check/wave_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace checker {
namespace {

constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kFormatSize = 16;
constexpr std::size_t kExtensibleFormatSize = 40;
constexpr std::size_t kSubFormatAt = 24;
constexpr std::size_t kMaxChunks = 4096;  // far beyond any real file; stops a hostile one

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

// The formats Windows decodes out of the box: its own PCM and float, and the compressed ones
// whose codecs it ships.
struct FormatName {
  std::uint16_t tag;
  const char* name;
};
constexpr std::array<FormatName, 6> kPlayableFormats{{{kPcm, "PCM"},
                                                      {kFloat, "floating-point PCM"},
                                                      {0x0002, "Microsoft ADPCM"},
                                                      {0x0011, "IMA ADPCM"},
                                                      {0x0031, "GSM 6.10"},
                                                      {0x0055, "MPEG layer 3"}}};

const char* FormatNameOf(std::uint16_t tag) {
  for (const FormatName& format : kPlayableFormats) {
    if (format.tag == tag) return format.name;
  }
  return nullptr;
}

WaveCheck Describe(const std::string& format) {
  std::uint16_t tag = Word(format, 0);
  if (tag == kExtensible && format.size() >= kExtensibleFormatSize)
    tag = Word(format, kSubFormatAt);
  const std::uint32_t channels = Word(format, 2);
  const std::uint32_t rate = Dword(format, 4);
  const std::uint32_t bits = Word(format, 14);
  const char* name = FormatNameOf(tag);
  if (name == nullptr) {
    return {false, "its samples are in format " + std::to_string(tag) +
                       ", which Windows cannot play without an added codec"};
  }
  if (channels == 0 || rate == 0) return {false, "its format names no channel or no rate"};
  std::string description = std::string(name) + ", " + std::to_string(rate) + " Hz";
  if (bits != 0) description += ", " + std::to_string(bits) + "-bit";
  description += channels == 1   ? ", mono"
                 : channels == 2 ? ", stereo"
                                 : ", " + std::to_string(channels) + " channels";
  return {true, description};
}

}  // namespace

WaveCheck CheckWaveFile(ByteSource& source) {
  const std::optional<std::string> riff = ReadBytes(source, 0, kRiffHeaderSize);
  if (!riff || riff->compare(0, 4, "RIFF") != 0 || riff->compare(8, 4, "WAVE") != 0) {
    return {false, "it is not a wave file (it does not start with a RIFF WAVE header)"};
  }
  std::optional<std::string> format;
  std::uint64_t at = kRiffHeaderSize;
  for (std::size_t chunk = 0; chunk < kMaxChunks; ++chunk) {
    const std::optional<std::string> header = ReadBytes(source, at, kChunkHeaderSize);
    if (!header) break;
    const std::uint32_t size = Dword(*header, 4);
    const std::string id = header->substr(0, 4);
    if (id == "fmt ") {
      // Only the fields up to the extensible format's sub-format are needed.
      format = ReadBytes(source, at + kChunkHeaderSize,
                         std::min<std::size_t>(size, kExtensibleFormatSize));
      if (!format || format->size() < kFormatSize) {
        return {false, "its format chunk is cut short"};
      }
    } else if (id == "data") {
      if (!format) return {false, "its samples come before their format"};
      return Describe(*format);
    }
    at += kChunkHeaderSize + size + (size & 1);  // chunks are padded to an even size
  }
  return {false, format ? "it holds no samples (no data chunk)" : "it has no format chunk"};
}

}  // namespace checker
