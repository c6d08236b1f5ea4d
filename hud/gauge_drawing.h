// Draws the nitro gauge each frame in limit mode: the bar from the gauge textures, whose fill
// follows the gauge by a hundredth of its height per frame, or, in the base game, the number.
#pragma once

inline constexpr int kLevelTextSize = 10;

extern float displayedFill;             // the level the bar shows, 0 to 1
extern char levelText[kLevelTextSize];  // the readout's text
// Set once the fill has taken the gauge's level on the first drawn frame; never cleared, so the
// bar goes on from where it stood after the textures are loaded again.
extern bool fillStarted;

// The readout's text for a gauge level from 0 to 100: the nearest whole number, a half going to
// the even one, as C's "%.0f" prints it, but without the C library's locale-aware formatting,
// which would make up most of the Windows library.
void FormatLevel(float level, char (&text)[kLevelTextSize]);

void DrawGauge();
void DrawLevelReadout();
