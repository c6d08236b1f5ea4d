// The checker's judgement of the boost sounds: which wave files the system plays and what it
// says of the others, on small files made here, the hostile ones among them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/nitro-check/wave_file.h"

namespace {

// Lowest byte first, as RIFF stores numbers: 0xFFFE in two bytes is FE FF. A width above 4 would
// shift a 32-bit value too far.
std::string Little(std::uint32_t value, int width) {
  std::string bytes;
  for (int index = 0; index < width; ++index) bytes += static_cast<char>(value >> (8 * index));
  return bytes;
}

// The size field counts the body alone. No padding is added, so a caller with an odd-sized body
// appends the zero byte itself.
std::string Chunk(const std::string& id, const std::string& body) {
  return id + Little(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// Byte rate and block size are derived from the other fields: 44100 Hz, 2 channels and 16 bits
// give 176400 bytes a second and 4 bytes a block.
std::string Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                   std::uint16_t bits) {
  return Chunk("fmt ", Little(tag, 2) + Little(channels, 2) + Little(rate, 4) +
                           Little(rate * channels * bits / 8, 4) + Little(channels * bits / 8, 2) +
                           Little(bits, 2));
}

// The extra 4 counts the "WAVE" tag, which lies inside the RIFF size.
std::string Riff(const std::string& chunks) {
  return "RIFF" + Little(static_cast<std::uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

const std::string kSamples = Chunk("data", std::string(64, '\0'));

struct WaveCase {
  const char* name;
  std::string bytes;
  bool playable;
  const char* description;  // a part of what the check says
};

TEST(WaveFile, PlayableFormatsAndBrokenFiles) {
  // `substr(8)` strips the chunk's id and size, leaving the 16-byte body to extend. The 22 is the
  // length of what follows it: 2 bytes of valid bits, 4 of channel mask and a 16-byte sub-format,
  // whose leading 1 means PCM.
  const std::string extensiblePcm =
      Chunk("fmt ", Format(0xFFFE, 2, 48000, 24).substr(8) + Little(22, 2) + Little(24, 2) +
                        Little(3, 4) + Little(1, 2) + std::string(14, '\0'));
  // The size 0xFFFFFFF0 tests overflow: added to the body's offset of 20 in 32 bits, it would wrap
  // round to 4 and seem to fit.
  const WaveCase cases[] = {
      {"PCM, stereo", Riff(Format(1, 2, 44100, 16) + kSamples), true,
       "PCM, 44100 Hz, 16-bit, stereo"},
      {"an odd-sized chunk before the format",
       Riff(Chunk("LIST", "abc") + '\0' + Format(1, 1, 22050, 8) + kSamples), true,
       "PCM, 22050 Hz, 8-bit, mono"},
      {"float", Riff(Format(3, 1, 48000, 32) + kSamples), true, "floating-point PCM"},
      {"extensible PCM", Riff(extensiblePcm + kSamples), true, "PCM, 48000 Hz, 24-bit, stereo"},
      {"a format without a codec", Riff(Format(0x1234, 2, 44100, 16) + kSamples), false,
       "format 4660"},
      {"an MP3 file under the name", "ID3\x04" + std::string(100, '\0'), false, "RIFF WAVE"},
      {"empty", "", false, "RIFF WAVE"},
      {"no samples", Riff(Format(1, 2, 44100, 16)), false, "no data chunk"},
      {"samples before the format", Riff(kSamples + Format(1, 2, 44100, 16)), false,
       "before their format"},
      {"a format cut short", Riff(Chunk("fmt ", "\x01\x00")) + kSamples, false, "cut short"},
      {"a chunk longer than the file", Riff("fmt " + Little(0xFFFFFFF0, 4)), false, "cut short"},
      {"no channels", Riff(Format(1, 0, 44100, 16) + kSamples), false, "no channel"},
  };
  for (const WaveCase& wave : cases) {
    checker::MemoryBytes bytes(wave.bytes);
    const checker::WaveCheck check = checker::CheckWaveFile(bytes);
    EXPECT_EQ(check.playable, wave.playable) << wave.name << ": " << check.description;
    EXPECT_NE(check.description.find(wave.description), std::string::npos)
        << wave.name << ": " << check.description;
  }
}

}  // namespace
