// The settings text a scenario hands the plug-in, judged by the settings checker (nitro-check)
// before the drive. Lines the plug-in never reads or reads as something else than is written
// (unknown keys and sections, keys before any section, repeated keys, text where a number
// belongs) stop the drive with a ScenarioError at their line in the scenario or settings file;
// everything else the checker notices is passed on as a warning.
#pragma once

#include <string>
#include <vector>

#include "simhost/sim_host.h"
#include "simulator/scenario.h"

namespace simulator {

struct SettingsWarning {
  SourcePlace place;
  std::string problem;
  bool stopsDrive = false;  // a line the plug-in never reads or reads as something else
};

// The warnings that let the drive go on; throws a ScenarioError at the first that stops it,
// which also names the next few and counts the rest.
std::vector<SettingsWarning> CheckSettings(const SettingsSource& settings, sim::Build build);
// Every warning, those that would stop a drive marked, for a view that shows what the plug-in
// makes of the file whatever it holds.
std::vector<SettingsWarning> SettingsFindings(const SettingsSource& settings, sim::Build build);
// Why nitro-sim refuses to drive with these findings, in one line however many there are: the
// first few that stop a drive at their places, then how many more ("nitro-sim refuses to drive
// with nitro.ini:3: …; nitro.ini:5: …; nitro.ini:8: …; and 2781 more"). Empty when none stops
// it. A view of a drive that goes on regardless shows the refusal in these words.
std::string RefusalMessage(const std::vector<SettingsWarning>& findings);

}  // namespace simulator
