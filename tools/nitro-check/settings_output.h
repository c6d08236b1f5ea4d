// The settings checker's two ways of telling its findings: a text report for a person and a
// JSON document for tools. Both carry the same facts.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "tools/nitro-check/settings_check.h"

namespace checker {

// The exit status for a report: 0 when clean, 1 with warnings.
int ExitStatus(const CheckReport& report);

void PrintReport(const CheckReport& report, std::ostream& out);
nlohmann::ordered_json ReportJson(const CheckReport& report);

}  // namespace checker
