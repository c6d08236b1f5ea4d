// Plays the end-to-end scenarios with one plug-in build and writes their traces: built for Linux
// (the shared objects) and for Windows as nitro-harness.exe (the DLLs, under Wine), so that the
// two sets of traces can be compared file by file.
//
//   nitro-harness BUILD FOLDER      BUILD is nitro or boostlegacy; SIM_PLUGIN_DIR names the
//                                   folder of the plug-in libraries
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "windows/e2e_scenarios.h"

int main(int argc, char** argv) {
  constexpr int kArgumentCount = 3;
  if (argc != kArgumentCount) {
    std::cerr << "usage: " << argv[0] << " nitro|boostlegacy FOLDER\n";
    return EXIT_FAILURE;
  }
  const std::string_view buildName = argv[1];
  if (buildName != sim::BuildName(sim::Build::Nitro) &&
      buildName != sim::BuildName(sim::Build::BoostLegacy)) {
    std::cerr << "unknown build " << buildName << '\n';
    return EXIT_FAILURE;
  }
  const sim::Build build =
      buildName == sim::BuildName(sim::Build::Nitro) ? sim::Build::Nitro : sim::Build::BoostLegacy;
  // Absolute, since the simulated host works in a folder of its own.
  const std::filesystem::path folder = std::filesystem::absolute(argv[2]);
  std::filesystem::create_directories(folder);
  return e2e::WriteScenarioTraces(build, folder) ? EXIT_SUCCESS : EXIT_FAILURE;
}
