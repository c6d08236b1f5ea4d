// A scenario's files in the browser page: every file the page has sits in its one folder, so a
// name stands as it is.
#include <fstream>
#include <sstream>

#include "simulator/scenario_files.h"

namespace simulator {

std::string PathBeside(const std::string&, const std::string& name) {
  return name;
}

std::optional<std::string> ReadRegularFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

}  // namespace simulator
