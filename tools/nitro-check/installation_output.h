// The installation report told as the settings report is: aligned text for a person, JSON for
// tools, with the same facts.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "tools/nitro-check/installation_check.h"

namespace checker {

// 0 when nothing is wrong, 1 with warnings, 2 when the plug-in cannot load or the folder cannot
// be read.
int ExitStatus(const InstallationReport& report);

void PrintReport(const InstallationReport& report, std::ostream& out);
nlohmann::ordered_json ReportJson(const InstallationReport& report);

}  // namespace checker
