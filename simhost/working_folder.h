// The simulated host's private working folder: made the current folder while the host exists,
// as the game's folder is for the plug-in, and removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>

namespace sim {

class WorkingFolder {
 public:
  WorkingFolder();
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  // Writes (or replaces) the file `name` in the folder.
  void WriteFile(std::string_view name, std::string_view bytes) const;

 private:
  std::string previous_;  // the current folder before
  std::string folder_;
};

}  // namespace sim
