// Decoding the recorded gauge calls.
#include "simulator/gauge_shapes.h"

#include <algorithm>

#include "simulator/number_text.h"

namespace simulator {
namespace {

// Turns the recorded drawing calls of one frame into gauge shapes, in the order the calls were
// made. GaugeShapes picks a builder by the call's name; the builders for sprites, fills and
// rectangles share Box for the position and size, then add colour and a caption note. A text scale
// set by one call is carried forward to the text calls after it, so the calls must be walked in
// recorded order.
constexpr double kFullByte = 255.0;

// Argument positions of the drawing calls; y, width and height follow x.
namespace sprite {
constexpr std::size_t kTexture = 0, kX = 1, kAlpha = 9;
}
namespace uv {
constexpr std::size_t kTexture = 0, kX = 1, kTop = 6, kBottom = 8, kRed = 10, kGreen = 11,
                      kBlue = 12, kAlpha = 13;
}
namespace rect {
constexpr std::size_t kX = 0, kRed = 4, kGreen = 5, kBlue = 6, kAlpha = 7;
}

// Scales a 0 to 255 argument to 0 to 1, so 51 gives 0.2. Values outside the byte range are
// clamped: 300 gives 1 and -5 gives 0.
double Byte(const sim::TraceCall& call, std::size_t index) {
  return std::clamp(sim::IntArg(call, index) / kFullByte, 0.0, 1.0);
}

// A handle with no recorded name still gets a usable caption, such as "texture 7".
std::string TextureName(const DrawnFrame& frame, std::int32_t handle) {
  auto found = frame.textureNames.find(handle);
  return found == frame.textureNames.end() ? "texture " + std::to_string(handle) : found->second;
}

// `x` is the position of the first of four consecutive float arguments. Colour and opacity stay at
// the GaugeShape defaults until the caller sets them.
GaugeShape Box(GaugeShape::Kind kind, const sim::TraceCall& call, std::size_t x) {
  GaugeShape shape;
  shape.kind = kind;
  shape.x = sim::FloatArg(call, x);
  shape.y = sim::FloatArg(call, x + 1);
  shape.width = sim::FloatArg(call, x + 2);
  shape.height = sim::FloatArg(call, x + 3);
  return shape;
}

// The kind depends on the texture's name, so an outline whose handle has no recorded name comes
// out as a plain Sprite. The note quotes the raw opacity argument, while `alpha` holds the clamped
// fraction.
GaugeShape Sprite(const DrawnFrame& frame, const sim::TraceCall& call) {
  const std::string name = TextureName(frame, sim::IntArg(call, sprite::kTexture));
  GaugeShape shape =
      Box(name == "NitrousOUTLINE" ? GaugeShape::Kind::Outline : GaugeShape::Kind::Sprite, call,
          sprite::kX);
  shape.alpha = Byte(call, sprite::kAlpha);
  shape.note =
      "DrawSprite " + name + ", opacity " + std::to_string(sim::IntArg(call, sprite::kAlpha));
  return shape;
}

GaugeShape Fill(const DrawnFrame& frame, const sim::TraceCall& call) {
  GaugeShape shape = Box(GaugeShape::Kind::Fill, call, uv::kX);
  shape.windowTop = sim::FloatArg(call, uv::kTop);
  shape.windowBottom = sim::FloatArg(call, uv::kBottom);
  shape.red = Byte(call, uv::kRed);
  shape.green = Byte(call, uv::kGreen);
  shape.blue = Byte(call, uv::kBlue);
  shape.alpha = Byte(call, uv::kAlpha);
  shape.note = "DrawSpriteUV " + TextureName(frame, sim::IntArg(call, uv::kTexture)) + ", window " +
               NumberText("%.3f", shape.windowTop) + " to " +
               NumberText("%.3f", shape.windowBottom) + ", height " +
               NumberText("%.4f", shape.height);
  return shape;
}

GaugeShape Rect(const sim::TraceCall& call) {
  GaugeShape shape = Box(GaugeShape::Kind::Rect, call, rect::kX);
  shape.red = Byte(call, rect::kRed);
  shape.green = Byte(call, rect::kGreen);
  shape.blue = Byte(call, rect::kBlue);
  shape.alpha = Byte(call, rect::kAlpha);
  shape.note = "DrawRect marker at y " + NumberText("%.4g", shape.y);
  return shape;
}

// Width and height stay 0, since the size of a text comes from `textScale`.
GaugeShape Number(const sim::TraceCall& call, double textScale) {
  GaugeShape shape;
  shape.kind = GaugeShape::Kind::Number;
  shape.x = sim::FloatArg(call, 0);
  shape.y = sim::FloatArg(call, 1);
  shape.textScale = textScale;
  shape.text = sim::TextArg(call, 3);
  shape.note = "number \"" + shape.text + "\" at (" + NumberText("%.3g", shape.x) + ", " +
               NumberText("%.3g", shape.y) + ")";
  return shape;
}

}  // namespace

std::vector<GaugeShape> GaugeShapes(const DrawnFrame& frame) {
  std::vector<GaugeShape> shapes;
  double textScale = 1.0;
  for (const sim::TraceCall& call : frame.calls) {
    if (call.Is("DrawSprite")) {
      shapes.push_back(Sprite(frame, call));
    } else if (call.Is("DrawSpriteUV")) {
      shapes.push_back(Fill(frame, call));
    } else if (call.Is("DrawRect")) {
      shapes.push_back(Rect(call));
    } else if (call.Is("SetTextScale")) {
      // Applies to later texts of this frame until the next SetTextScale; a text drawn before the
      // first one gets 1.0.
      textScale = sim::FloatArg(call, 1);
    } else if (call.Is("DisplayTextWithString")) {
      shapes.push_back(Number(call, textScale));
    }
  }
  return shapes;
}

}  // namespace simulator
