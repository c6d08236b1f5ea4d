// A number as text in a printf format ("%.1f"), for the simulator's timelines, notes and pictures.
#pragma once

#include <cstdio>
#include <string>

namespace simulator {

inline std::string NumberText(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace simulator
