// Whether a boost sound is a wave file that Windows' PlaySound can play: a RIFF WAVE file with a
// format chunk of a kind the system decodes and a data chunk. Reads only the chunk headers and
// the format, each checked against the file's size.
#pragma once

#include <string>

#include "tools/nitro-check/pe_image.h"

namespace checker {

struct WaveCheck {
  bool playable = false;
  std::string description;  // "PCM, 44100 Hz, 16-bit, stereo", or what is wrong with the file
};

WaveCheck CheckWaveFile(ByteSource& source);

}  // namespace checker
