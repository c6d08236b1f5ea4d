// A look over the nitro.ini text a scenario hands the plug-in, before the drive: lines the
// plug-in's reader would silently skip or misread are errors (ScenarioError at the file line),
// sections and keys it never reads are warnings.
#pragma once

#include <string>
#include <vector>

#include "simulator/scenario.h"

namespace simulator {

struct SettingsWarning {
  SourcePlace place;
  std::string problem;
};

std::vector<SettingsWarning> CheckSettings(const SettingsSource& settings);

}  // namespace simulator
