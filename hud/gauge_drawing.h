// Draws the nitro gauge each frame in limit mode: the bar from the gauge textures, whose fill
// follows the gauge by a hundredth of its height per frame, or, in the base game, the number.
#pragma once

#include <optional>

inline constexpr int kLevelTextSize = 10;

// The level the bar shows, 0 to 1. None until the first drawn frame, which takes the gauge's
// level at once; never cleared after that, so the bar goes on from where it stood after the
// textures are loaded again.
extern std::optional<float> displayedFill;
extern char levelText[kLevelTextSize];  // the readout's text

// The readout's text for a gauge level, which must lie from 0 to 100 as the gauge does: the
// nearest whole number, a half going to the even one, as C's "%.0f" prints it, but without the C
// library's locale-aware formatting, which would make up most of the Windows library.
void FormatLevel(float level, char (&text)[kLevelTextSize]);

void DrawGauge();
void DrawLevelReadout();
