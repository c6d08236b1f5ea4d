// Runs the built nitro-sim with arguments, for the tests of its command line: exit status and
// everything it printed on either stream.
#pragma once

#include <string>
#include <vector>

#include "tests/run_program.h"

inline ProgramRun RunSimulator(const std::vector<std::string>& arguments) {
  return RunProgram(NITRO_SIM_PATH, arguments, {.errors = ErrorStream::Collected});
}
