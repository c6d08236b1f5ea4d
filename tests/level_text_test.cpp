// The base game's gauge readout: the plug-in's own text for a level is what C's "%.0f" prints
// for it. FormatLevel takes the gauge's levels, 0 to 100. Checked at 0 and 100, at ties and the
// floats beside them, at every quarter, and at every level of one drain from full to empty and
// one refill from empty to full; a gauge drained after a part refill passes through levels
// between those, which are not all tried.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "hud/gauge_drawing.h"

namespace {

std::string Printed(float level) {
  char text[kLevelTextSize];
  std::snprintf(text, sizeof text, "%.0f", double{level});
  return text;
}

std::string Formatted(float level) {
  char text[kLevelTextSize];
  FormatLevel(level, text);
  return text;
}

// The levels the driver passes through: the full gauge drained step by step to empty, and
// refilled from empty, each step formed in double precision and stored as a float.
std::vector<float> DriverLevels() {
  std::vector<float> levels;
  for (float level = 100.0f; level >= 0.0f; level = static_cast<float>(level - double{0.6f})) {
    levels.push_back(level);
  }
  for (float level = 0.0f; level <= 100.0f; level = static_cast<float>(level + double{0.095f})) {
    levels.push_back(level);
  }
  return levels;
}

TEST(LevelText, ReadsAsCPrintsItAtTheEdgesAndTies) {
  const struct {
    float level;
    const char* shown;
  } cases[] = {
      {0.0f, "0"},
      {100.0f, "100"},
      {0.5f, "0"},  // a tie goes to the even neighbour
      {1.5f, "2"},
      {2.5f, "2"},
      {98.5f, "98"},
      {99.5f, "100"},
      {std::nextafter(0.5f, 1.0f), "1"},
      {std::nextafter(2.5f, 0.0f), "2"},
      {std::nextafter(99.5f, 0.0f), "99"},
      {std::nextafter(100.0f, 0.0f), "100"},
      {1e-30f, "0"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.level);
    EXPECT_EQ(Formatted(row.level), row.shown);
    EXPECT_EQ(Printed(row.level), row.shown);
  }
}

TEST(LevelText, EveryQuarterAndEveryLevelOfTheDriverReadsAsCPrintsIt) {
  std::vector<float> levels = DriverLevels();
  for (int quarters = 0; quarters <= 400; ++quarters) levels.push_back(quarters / 4.0f);
  for (const float level : levels) {
    ASSERT_EQ(Formatted(level), Printed(level)) << "level " << level;
  }
}

}  // namespace
