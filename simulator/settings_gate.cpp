// Running the settings checker over a scenario's settings text.
#include "simulator/settings_gate.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "tools/settings_checker/settings_check.h"

namespace simulator {
namespace {

// What the checker finds that means the file does not say what the scenario's author meant.
constexpr std::array<std::string_view, 5> kRefusedKinds = {
    "unknown-key", "unknown-section", "outside-section", "not-a-number", "duplicate"};

// The checker reads files; inline settings get a file of their own for the check.
class CheckedFile {
 public:
  explicit CheckedFile(const std::string& text)
      : path_(std::filesystem::temp_directory_path() /
              ("nitro-sim-settings-" + std::to_string(::getpid()) + ".ini")) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~CheckedFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::vector<SettingsWarning> CheckSettings(const SettingsSource& settings, sim::Build build) {
  if (settings.file.empty()) return {};
  const CheckedFile file(settings.text);
  const auto report = checker::CheckSettingsFile(file.Path(), build == sim::Build::Nitro
                                                                  ? checker::Build::Nitro
                                                                  : checker::Build::BoostLegacy);
  if (!report) throw ScenarioError({settings.file}, "cannot check the settings text");
  std::vector<SettingsWarning> warnings;
  for (const checker::Warning& warning : report->warnings) {
    const SourcePlace place{settings.file,
                            warning.line == 0 ? 0 : settings.firstLine + warning.line - 1};
    if (std::find(kRefusedKinds.begin(), kRefusedKinds.end(), warning.kind) !=
        kRefusedKinds.end()) {
      throw ScenarioError(place, warning.message);
    }
    warnings.push_back({place, warning.message});
  }
  return warnings;
}

}  // namespace simulator
