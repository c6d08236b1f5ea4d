// A scenario's files on the file system.
#include "simulator/scenario_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace simulator {

// Locates a file next to the scenario and loads it whole; an absolute name replaces the folder in
// the join, and "a/../b.ini" is shortened to "b.ini" without looking at the disk.
std::string PathBeside(const std::string& scenarioFile, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::absolute(scenarioFile).parent_path();
  return (folder / name).lexically_normal().string();
}

std::optional<std::string> ReadRegularFile(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return std::nullopt;
  // Binary mode keeps the bytes as they are, carriage returns included.
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

}  // namespace simulator
