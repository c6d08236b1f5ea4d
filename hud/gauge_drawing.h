// Draws the nitro gauge each frame in limit mode: the bar from the gauge textures, whose fill
// follows the gauge by a hundredth of its height per frame, or, in the base game, the number.
#pragma once

void DrawGauge();
void DrawLevelReadout();
