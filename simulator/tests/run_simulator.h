// Runs the built nitro-sim with arguments, for the tests of its command line: exit status and
// everything it printed on either stream.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct SimulatorOutcome {
  int status = -1;  // -1 when it did not exit normally
  std::string output;
};

inline SimulatorOutcome RunSimulator(const std::string& arguments) {
  const std::string command = std::string(NITRO_SIM_PATH) + " " + arguments + " 2>&1";
  SimulatorOutcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}
