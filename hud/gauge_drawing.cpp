#include "hud/gauge_drawing.h"
void DrawGauge() {}
void DrawLevelReadout() {}
