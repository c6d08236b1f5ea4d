// Redrawing the recorded gauge calls.
#include "simulator/gauge_picture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "simulator/canvas.h"

namespace simulator {
namespace {

// The screens the two geometry sets are made for, in pixels.
constexpr double kScreenHeight = 768;
constexpr double kStandardWidth = 1024;
constexpr double kWideWidth = 1366;
// The part of the screen shown: where the bar and the number sit.
constexpr double kViewLeft = 0.15;
constexpr double kViewRight = 0.33;
constexpr double kViewTop = 0.80;
constexpr double kViewBottom = 0.97;
constexpr double kZoom = 3.0;
constexpr double kMargin = 20;
constexpr double kHeading = 30;
constexpr double kCaptionLine = 15;
constexpr int kCaptionLines = 6;
constexpr double kCaptionText = 11.5;
// Game text at scale 1 stands about this fraction of the screen height.
constexpr double kTextHeightPerScale = 0.075;
constexpr double kFullByte = 255.0;
// The fill texture's stand-in: darker at its top row, full colour at its bottom row.
constexpr double kRampTop = 0.45;
constexpr int kRampSteps = 24;

// Argument positions of the drawing calls.
namespace sprite {
constexpr std::size_t kTexture = 0, kX = 1, kY = 2, kWidth = 3, kHeight = 4, kAlpha = 9;
}
namespace uv {
constexpr std::size_t kTexture = 0, kX = 1, kY = 2, kWidth = 3, kHeight = 4, kTop = 6, kBottom = 8,
                      kRed = 10, kGreen = 11, kBlue = 12, kAlpha = 13;
}
namespace rect {
constexpr std::size_t kX = 0, kY = 1, kWidth = 2, kHeight = 3, kRed = 4, kGreen = 5, kBlue = 6,
                      kAlpha = 7;
}

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

double Byte(const sim::TraceCall& call, std::size_t index) {
  return std::clamp(sim::IntArg(call, index) / kFullByte, 0.0, 1.0);
}

// One screen shape: maps screen fractions into the enlarged view at (left, top) of the picture.
class Panel {
 public:
  Panel(const DrawnFrame& frame, double left, double top)
      : frame_(frame),
        screenWidth_(frame.widescreen ? kWideWidth : kStandardWidth),
        left_(left),
        top_(top) {}

  double Width() const { return (kViewRight - kViewLeft) * screenWidth_ * kZoom; }
  static double Height() { return (kViewBottom - kViewTop) * kScreenHeight * kZoom; }

  void Draw(cairo_t* cairo) {
    SetColour(cairo, {0.1, 0.1, 0.1});
    DrawText(cairo, left_, top_ - 10,
             frame_.widescreen ? "wide set (16:9 screen)" : "standard set (4:3 screen)", 13, 0,
             true);
    DrawScene(cairo);
    cairo_save(cairo);
    cairo_rectangle(cairo, left_, top_, Width(), Height());
    cairo_clip(cairo);
    for (const sim::TraceCall& call : frame_.calls) DrawCall(cairo, call);
    cairo_restore(cairo);
    DrawCaption(cairo);
  }

 private:
  double X(double fraction) const { return left_ + (fraction - kViewLeft) * screenWidth_ * kZoom; }
  double Y(double fraction) const { return top_ + (fraction - kViewTop) * kScreenHeight * kZoom; }
  double W(double fraction) const { return fraction * screenWidth_ * kZoom; }
  double H(double fraction) const { return fraction * kScreenHeight * kZoom; }

  // A dusk-coloured road scene behind the gauge, so the faint background shows.
  void DrawScene(cairo_t* cairo) const {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, top_, 0, top_ + Height());
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.32, 0.36, 0.44);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.16, 0.17, 0.20);
    cairo_set_source(cairo, sky);
    cairo_rectangle(cairo, left_, top_, Width(), Height());
    cairo_fill(cairo);
    cairo_pattern_destroy(sky);
  }

  void CentredBox(cairo_t* cairo, double x, double y, double width, double height) const {
    cairo_rectangle(cairo, X(x) - W(width) / 2, Y(y) - H(height) / 2, W(width), H(height));
  }

  void DrawCall(cairo_t* cairo, const sim::TraceCall& call) {
    if (call.Is("DrawSprite")) {
      DrawSprite(cairo, call);
    } else if (call.Is("DrawSpriteUV")) {
      DrawFill(cairo, call);
    } else if (call.Is("DrawRect")) {
      SetColour(cairo, {Byte(call, rect::kRed), Byte(call, rect::kGreen), Byte(call, rect::kBlue),
                        Byte(call, rect::kAlpha)});
      CentredBox(cairo, sim::FloatArg(call, rect::kX), sim::FloatArg(call, rect::kY),
                 sim::FloatArg(call, rect::kWidth), sim::FloatArg(call, rect::kHeight));
      cairo_fill(cairo);
      notes_.push_back("DrawRect marker at y " + Format("%.4g", sim::FloatArg(call, rect::kY)));
    } else if (call.Is("SetTextScale")) {
      textScale_ = sim::FloatArg(call, 1);
    } else if (call.Is("DisplayTextWithString")) {
      DrawNumber(cairo, call);
    }
  }

  void DrawSprite(cairo_t* cairo, const sim::TraceCall& call) {
    const std::string name = TextureName(sim::IntArg(call, sprite::kTexture));
    const double alpha = Byte(call, sprite::kAlpha);
    CentredBox(cairo, sim::FloatArg(call, sprite::kX), sim::FloatArg(call, sprite::kY),
               sim::FloatArg(call, sprite::kWidth), sim::FloatArg(call, sprite::kHeight));
    if (name == "NitrousOUTLINE") {
      SetColour(cairo, {0.92, 0.92, 0.92, alpha});
      cairo_set_line_width(cairo, 3);
      cairo_stroke(cairo);
    } else {
      SetColour(cairo, {1, 1, 1, alpha});
      cairo_fill(cairo);
    }
    notes_.push_back("DrawSprite " + name + ", opacity " +
                     std::to_string(sim::IntArg(call, sprite::kAlpha)));
  }

  // The fill texture shows its window from `top` to `bottom` (fractions of the texture height);
  // the ramp makes a window of the lower part look different from a squeezed whole texture.
  void DrawFill(cairo_t* cairo, const sim::TraceCall& call) {
    const double windowTop = sim::FloatArg(call, uv::kTop);
    const double windowBottom = sim::FloatArg(call, uv::kBottom);
    const double x = X(sim::FloatArg(call, uv::kX));
    const double y = Y(sim::FloatArg(call, uv::kY));
    const double width = W(sim::FloatArg(call, uv::kWidth));
    const double height = H(sim::FloatArg(call, uv::kHeight));
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, y - height / 2, 0, y + height / 2);
    for (int step = 0; step <= kRampSteps; ++step) {
      const double along = double(step) / kRampSteps;
      const double texture = windowTop + (windowBottom - windowTop) * along;
      const double shade = kRampTop + (1 - kRampTop) * texture;
      cairo_pattern_add_color_stop_rgba(ramp, along, Byte(call, uv::kRed) * shade,
                                        Byte(call, uv::kGreen) * shade,
                                        Byte(call, uv::kBlue) * shade, Byte(call, uv::kAlpha));
    }
    cairo_set_source(cairo, ramp);
    cairo_rectangle(cairo, x - width / 2, y - height / 2, width, height);
    cairo_fill(cairo);
    cairo_pattern_destroy(ramp);
    notes_.push_back("DrawSpriteUV " + TextureName(sim::IntArg(call, uv::kTexture)) + ", window " +
                     Format("%.3f", windowTop) + " to " + Format("%.3f", windowBottom) +
                     ", height " + Format("%.4f", sim::FloatArg(call, uv::kHeight)));
  }

  void DrawNumber(cairo_t* cairo, const sim::TraceCall& call) {
    const std::string text = sim::TextArg(call, 3);
    const double size = H(textScale_ * kTextHeightPerScale);
    SetColour(cairo, {1, 1, 1});
    DrawText(cairo, X(sim::FloatArg(call, 0)), Y(sim::FloatArg(call, 1)) + size, text, size, 0,
             true);
    notes_.push_back("number \"" + text + "\" at (" + Format("%.3g", sim::FloatArg(call, 0)) +
                     ", " + Format("%.3g", sim::FloatArg(call, 1)) + ")");
  }

  void DrawCaption(cairo_t* cairo) const {
    SetColour(cairo, {0.2, 0.2, 0.2});
    std::vector<std::string> lines = notes_;
    if (lines.empty()) lines.push_back("nothing drawn in this frame");
    double y = top_ + Height() + kCaptionLine + 4;
    for (const std::string& line : lines) {
      DrawText(cairo, left_, y, line, kCaptionText);
      y += kCaptionLine;
    }
  }

  std::string TextureName(std::int32_t handle) const {
    auto found = frame_.textureNames.find(handle);
    return found == frame_.textureNames.end() ? "texture " + std::to_string(handle) : found->second;
  }

  const DrawnFrame& frame_;
  double screenWidth_;
  double left_;
  double top_;
  double textScale_ = 1.0;
  std::vector<std::string> notes_;
};

}  // namespace

void WriteGaugePicture(const DrawnFrame& standard, const DrawnFrame& wide,
                       const std::filesystem::path& stem) {
  Panel left(standard, kMargin, kMargin + kHeading);
  Panel right(wide, 2 * kMargin + left.Width(), kMargin + kHeading);
  const double width = 3 * kMargin + left.Width() + right.Width();
  const double height = kMargin * 2 + kHeading + Panel::Height() + kCaptionLine * kCaptionLines;
  WritePicture(stem, static_cast<int>(width), static_cast<int>(height), [&](cairo_t* cairo) {
    SetColour(cairo, {1, 1, 1});
    cairo_paint(cairo);
    SetColour(cairo, {0.1, 0.1, 0.1});
    DrawText(cairo, kMargin, kMargin + 4, "frame " + std::to_string(standard.frame), 15, 0, true);
    Panel(standard, kMargin, kMargin + kHeading).Draw(cairo);
    Panel(wide, 2 * kMargin + left.Width(), kMargin + kHeading).Draw(cairo);
  });
}

}  // namespace simulator
