// What the host draws of the gauge in one frame, decoded from the frame's DrawSprite,
// DrawSpriteUV, DrawRect and text calls into shapes in screen fractions, with a line that says
// what each call drew. The gauge picture (gauge_picture.cpp) and the browser page draw these
// shapes; texture pixels are not available, so each texture has a stand-in look there.
#pragma once

#include <string>
#include <vector>

#include "simulator/drive.h"

namespace simulator {

struct GaugeShape {
  enum class Kind {
    Sprite,   // a texture drawn whole: a white wash at its opacity
    Outline,  // the outline texture: a frame
    Fill,     // the fill texture through a window of it: a tinted ramp
    Rect,     // a plain rectangle in its colour
    Number,   // the gauge level as text; x and y are its top left
  };
  Kind kind = Kind::Sprite;
  double x = 0, y = 0, width = 0,
         height = 0;  // the centre and the size, as fractions of the screen
  double red = 1, green = 1, blue = 1, alpha = 1;
  double windowTop = 0, windowBottom = 1;  // Fill: the part of the texture shown, top to bottom
  double textScale = 1;                    // Number
  std::string text;                        // Number
  std::string note;                        // what the call drew, for a caption
};

std::vector<GaugeShape> GaugeShapes(const DrawnFrame& frame);

}  // namespace simulator
