// The drive told in the terminal: frames with the same state folded into one line (time, frame
// range, speed, gauge, what runs), the things that happened listed under the frame they happened
// in, and a summary at the end. Colour only when asked for (the caller checks for a terminal).
#pragma once

#include <ostream>
#include <vector>

#include "simulator/drive.h"
#include "simulator/scenario.h"
#include "simulator/settings_gate.h"

namespace simulator {

struct TextStyle {
  bool colour = false;
};

void PrintHeader(std::ostream& out, const Scenario& scenario, const DriveResult& result,
                 const TextStyle& style);
void PrintWarnings(std::ostream& out, const std::vector<SettingsWarning>& warnings,
                   const TextStyle& style);
void PrintTimeline(std::ostream& out, const DriveResult& result, const TextStyle& style);
void PrintSummary(std::ostream& out, const DriveResult& result, const TextStyle& style);

}  // namespace simulator
