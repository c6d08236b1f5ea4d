// Draws the nitro gauge each frame in limit mode: the bar from the gauge textures, whose fill
// follows the gauge by a hundredth of its height per frame, or, in the base game, the number.
#pragma once

inline constexpr int kLevelTextSize = 10;

extern float displayedFill;             // the level the bar shows, 0 to 1
extern char levelText[kLevelTextSize];  // the readout's text

void DrawGauge();
void DrawLevelReadout();
