// Writes 16-bit mono PCM wave files: the format the system's sound service plays without any
// codec, used for the boost loop and the fade.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace wave {

struct PcmSound {
  std::uint32_t sampleRate;
  std::vector<std::int16_t> samples;  // one channel
};

// Writes the RIFF header and the samples; false when the file cannot be written.
bool WriteWaveFile(const std::filesystem::path& path, const PcmSound& sound);

}  // namespace wave
