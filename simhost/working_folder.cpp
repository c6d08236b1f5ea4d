// The working folder on the file system: a fresh folder under the temporary folder.
#include "simhost/working_folder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace sim {
namespace {

// Makes a randomly named folder, moves the whole process into it while the object lives, then
// returns to the previous folder and deletes the new one.
std::filesystem::path MakePrivateFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("nitro-sim-" + std::to_string(random()) + std::to_string(random()));
    // False means the name already exists, so the loop draws another and never adopts a folder it
    // did not make.
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("cannot make a working folder for the simulated host");
}

}  // namespace

WorkingFolder::WorkingFolder()
    : previous_(std::filesystem::current_path().string()), folder_(MakePrivateFolder().string()) {
  std::filesystem::current_path(folder_);
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  // Leaves the folder first, since some systems refuse to remove a current folder. The error code
  // keeps the destructor from throwing.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(folder_, ignored);
}

void WorkingFolder::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream file(std::filesystem::path(folder_) / name, std::ios::binary | std::ios::trunc);
  file << bytes;
}

}  // namespace sim
