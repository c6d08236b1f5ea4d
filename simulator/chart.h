// The drive as a chart over game time: speed (left scale) and gauge (right scale) with the
// boost's speed and gauge thresholds, pushing frames shaded, and lanes below that show when the
// boost pushed, the flames and bursts ran and the splutter puffed; messages are marked on top.
#pragma once

#include <filesystem>
#include <string>

#include "simulator/drive.h"

namespace simulator {

// Writes `stem`.svg and `stem`.png.
void WriteChart(const DriveResult& result, const std::string& title,
                const std::filesystem::path& stem);

}  // namespace simulator
