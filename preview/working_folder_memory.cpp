// The working folder in the browser page: the page's one folder in memory, which the page hands
// the module as its root and which is the current folder from the start.
#include <fstream>
#include <string>

#include "simhost/working_folder.h"

namespace sim {

WorkingFolder::WorkingFolder() = default;
WorkingFolder::~WorkingFolder() = default;

void WorkingFolder::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream file{std::string(name), std::ios::binary | std::ios::trunc};
  file << bytes;
}

}  // namespace sim
