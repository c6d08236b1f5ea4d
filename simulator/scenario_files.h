// The files a scenario reads besides itself: a settings file named relative to the scenario's
// own folder. On Linux they come from the file system; the browser page keeps its files in one
// folder in memory and has its own definitions (preview/scenario_files_memory.cpp).
#pragma once

#include <optional>
#include <string>

namespace simulator {

// `name` taken relative to the folder that holds `scenarioFile`, as messages show it.
std::string PathBeside(const std::string& scenarioFile, const std::string& name);
// The whole file, or none when it is not a regular file that can be read.
std::optional<std::string> ReadRegularFile(const std::string& path);

}  // namespace simulator
