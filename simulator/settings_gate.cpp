// Running the settings checker over a scenario's settings text.
#include "simulator/settings_gate.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "tools/nitro-check/settings_check.h"

namespace simulator {
namespace {

// What the checker finds that means the file does not say what the scenario's author meant.
constexpr std::array<std::string_view, 5> kRefusedKinds = {
    "unknown-key", "unknown-section", "outside-section", "not-a-number", "duplicate"};

}  // namespace

std::vector<SettingsWarning> SettingsFindings(const SettingsSource& settings, sim::Build build) {
  if (settings.file.empty()) return {};
  const checker::CheckReport report = checker::CheckSettingsText(
      settings.file, settings.text,
      build == sim::Build::Nitro ? checker::Build::Nitro : checker::Build::BoostLegacy);
  std::vector<SettingsWarning> warnings;
  for (const checker::Warning& warning : report.warnings) {
    const SourcePlace place{settings.file,
                            warning.line == 0 ? 0 : settings.firstLine + warning.line - 1};
    const bool refused =
        std::find(kRefusedKinds.begin(), kRefusedKinds.end(), warning.kind) != kRefusedKinds.end();
    warnings.push_back({place, warning.message, refused});
  }
  return warnings;
}

std::vector<SettingsWarning> CheckSettings(const SettingsSource& settings, sim::Build build) {
  std::vector<SettingsWarning> warnings = SettingsFindings(settings, build);
  const auto refused =
      std::find_if(warnings.begin(), warnings.end(),
                   [](const SettingsWarning& warning) { return warning.stopsDrive; });
  if (refused != warnings.end()) throw ScenarioError(refused->place, refused->problem);
  return warnings;
}

}  // namespace simulator
