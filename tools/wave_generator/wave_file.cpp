// The RIFF/WAVE layout of a 16-bit mono PCM file: a 44-byte header, then the samples,
// everything little-endian.
#include "tools/wave_generator/wave_file.h"

#include <fstream>

namespace wave {
namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kFormatChunkSize = 16;
// "WAVE" plus the headers of the format and data chunks and the format chunk itself.
constexpr std::uint32_t kRiffOverhead = 4 + 8 + kFormatChunkSize + 8;

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int index = 0; index < bytes; ++index) {
    out.put(static_cast<char>((value >> (8 * index)) & 0xFFu));
  }
}

void Put16(std::ofstream& out, std::uint16_t value) {
  PutLittleEndian(out, value, 2);
}
void Put32(std::ofstream& out, std::uint32_t value) {
  PutLittleEndian(out, value, 4);
}

}  // namespace

bool WriteWaveFile(const std::filesystem::path& path, const PcmSound& sound) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * kBytesPerFrame);
  out.write("RIFF", 4);
  Put32(out, kRiffOverhead + dataBytes);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  Put32(out, kFormatChunkSize);
  Put16(out, kPcmFormat);
  Put16(out, kChannels);
  Put32(out, sound.sampleRate);
  Put32(out, sound.sampleRate * kBytesPerFrame);
  Put16(out, kBytesPerFrame);
  Put16(out, kBitsPerSample);
  out.write("data", 4);
  Put32(out, dataBytes);
  for (std::int16_t sample : sound.samples) Put16(out, static_cast<std::uint16_t>(sample));
  return static_cast<bool>(out);
}

}  // namespace wave
