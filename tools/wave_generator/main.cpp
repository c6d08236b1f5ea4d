// wave-generator: writes the plug-in's two sound files, "nitro.wav" and "nitrofade.wav", into
// the folder given on the command line. Run by the build.
#include <cstdio>
#include <filesystem>

#include "tools/wave_generator/boost_sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wave-generator OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const struct {
    const char* name;
    wave::PcmSound sound;
  } files[] = {{"nitro.wav", wave::MakeBoostLoop()}, {"nitrofade.wav", wave::MakeBoostFade()}};
  for (const auto& file : files) {
    if (!wave::WriteWaveFile(folder / file.name, file.sound)) {
      std::fprintf(stderr, "wave-generator: cannot write %s\n", (folder / file.name).c_str());
      return 1;
    }
  }
  return 0;
}
