// Running the settings checker over a scenario's settings text.
#include "simulator/settings_gate.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "tools/nitro-check/settings_check.h"

namespace simulator {
namespace {

// What the checker finds that means the file does not say what the scenario's author meant.
constexpr std::array<std::string_view, 5> kRefusedKinds = {
    "unknown-key", "unknown-section", "outside-section", "not-a-number", "duplicate"};
// A file can hold thousands of such lines; the few first tell what is wrong.
constexpr std::size_t kRefusalsNamed = 3;

std::vector<SettingsWarning> Refusals(const std::vector<SettingsWarning>& findings) {
  std::vector<SettingsWarning> refusals;
  std::copy_if(findings.begin(), findings.end(), std::back_inserter(refusals),
               [](const SettingsWarning& finding) { return finding.stopsDrive; });
  return refusals;
}

// The first refusal's problem, then the next few at their places and the count of the rest.
std::string ProblemsFrom(const std::vector<SettingsWarning>& refusals) {
  std::string text = refusals.front().problem;
  const std::size_t named = std::min(refusals.size(), kRefusalsNamed);
  for (std::size_t index = 1; index < named; ++index) {
    text += "; " + FormatPlace(refusals[index].place) + ": " + refusals[index].problem;
  }
  if (refusals.size() > named) text += "; and " + std::to_string(refusals.size() - named) + " more";
  return text;
}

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
  const std::vector<SettingsWarning> refusals = Refusals(warnings);
  if (!refusals.empty()) throw ScenarioError(refusals.front().place, ProblemsFrom(refusals));
  return warnings;
}

std::string RefusalMessage(const std::vector<SettingsWarning>& findings) {
  const std::vector<SettingsWarning> refusals = Refusals(findings);
  if (refusals.empty()) return "";
  return "nitro-sim refuses to drive with " + FormatPlace(refusals.front().place) + ": " +
         ProblemsFrom(refusals);
}

}  // namespace simulator
