// On Linux the checker is always started from a terminal or a script: a console tool.
#include "tools/nitro-check/launch.h"

namespace checker {

Launch DetectLaunch() {
  return {};
}

void HoldWindowOpen(const Launch&) {}

}  // namespace checker
