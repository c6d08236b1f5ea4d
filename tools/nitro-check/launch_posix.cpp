// On Linux the checker is always started from a terminal or a script: a console tool, whose
// arguments are the file system's own bytes.
#include "tools/nitro-check/launch.h"

namespace checker {

Launch DetectLaunch(int argc, char** argv) {
  return {false, "", std::vector<std::string>(argv, argv + argc)};
}

void HoldWindowOpen(const Launch&) {}

}  // namespace checker
