// Redrawing the recorded gauge calls.
#include "simulator/gauge_picture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "simulator/canvas.h"
#include "simulator/gauge_shapes.h"
#include "simulator/number_text.h"

namespace simulator {
namespace {

// The screens the two geometry sets are made for, in pixels.
constexpr double kScreenHeight = 768;
constexpr double kStandardWidth = 1024;
constexpr double kWideWidth = 1366;

// A part of the screen, in screen fractions, and how many picture pixels a screen pixel takes.
struct Window {
  double left, top, right, bottom;
  double zoom;
};
// The close-up: the lower left, where the bar and the number sit, enlarged.
constexpr Window kCloseUp{0.15, 0.80, 0.33, 0.97, 3.0};
// The whole screen, scaled to the close-up's height.
constexpr Window kWholeScreen{0, 0, 1, 1, (kCloseUp.bottom - kCloseUp.top) * kCloseUp.zoom};
// The scene behind the gauge: where the sky meets the road, and the road's edges there.
constexpr double kHorizon = 0.52;
constexpr double kRoadFarHalfWidth = 0.04;

constexpr double kMargin = 20;
constexpr double kHeading = 30;
constexpr double kRowHeading = 24;
constexpr double kCaptionLine = 15;
constexpr int kCaptionLines = 6;
constexpr double kCaptionText = 11.5;
constexpr double kOutlineWidth = 1.0;  // screen pixels
const Colour kCloseUpMark{1.0, 0.85, 0.2};
// Game text at scale 1 stands about this fraction of the screen height.
constexpr double kTextHeightPerScale = 0.075;
// The fill texture's stand-in: darker at its top row, full colour at its bottom row.
constexpr double kRampTop = 0.45;
constexpr int kRampSteps = 24;

// One screen shape seen through a window: maps screen fractions into the picture, with the
// window's top left at (left, top).
class Panel {
 public:
  Panel(const DrawnFrame& frame, const Window& window, double left, double top)
      : frame_(frame),
        window_(window),
        screenWidth_(frame.widescreen ? kWideWidth : kStandardWidth),
        left_(left),
        top_(top) {}

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return W(window_.right - window_.left); }
  double Height() const { return H(window_.bottom - window_.top); }
  double X(double fraction) const { return left_ + W(fraction - window_.left); }
  double Y(double fraction) const { return top_ + H(fraction - window_.top); }
  const std::vector<std::string>& Notes() const { return notes_; }

  // The scene, then the frame's drawing, cut to the window.
  void Draw(cairo_t* cairo) {
    cairo_save(cairo);
    cairo_rectangle(cairo, left_, top_, Width(), Height());
    cairo_clip(cairo);
    DrawScene(cairo);
    for (const GaugeShape& shape : GaugeShapes(frame_)) {
      DrawShape(cairo, shape);
      notes_.push_back(shape.note);
    }
    cairo_restore(cairo);
  }

 private:
  double W(double fraction) const { return fraction * screenWidth_ * window_.zoom; }
  double H(double fraction) const { return fraction * kScreenHeight * window_.zoom; }

  // A dusk sky over a road, so the faint background shows and the screen reads as a screen.
  void DrawScene(cairo_t* cairo) const {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, Y(0), 0, Y(kHorizon));
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.40, 0.46, 0.58);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.62, 0.56, 0.52);
    cairo_set_source(cairo, sky);
    cairo_rectangle(cairo, X(0), Y(0), W(1), H(kHorizon));
    cairo_fill(cairo);
    cairo_pattern_destroy(sky);
    SetColour(cairo, {0.20, 0.22, 0.20});
    cairo_rectangle(cairo, X(0), Y(kHorizon), W(1), H(1 - kHorizon));
    cairo_fill(cairo);
    SetColour(cairo, {0.16, 0.16, 0.18});
    cairo_move_to(cairo, X(0.5 - kRoadFarHalfWidth), Y(kHorizon));
    cairo_line_to(cairo, X(0.5 + kRoadFarHalfWidth), Y(kHorizon));
    cairo_line_to(cairo, X(1), Y(1));
    cairo_line_to(cairo, X(0), Y(1));
    cairo_close_path(cairo);
    cairo_fill(cairo);
  }

  void DrawShape(cairo_t* cairo, const GaugeShape& shape) const {
    switch (shape.kind) {
      case GaugeShape::Kind::Sprite:
        SetColour(cairo, {1, 1, 1, shape.alpha});
        CentredBox(cairo, shape);
        cairo_fill(cairo);
        break;
      case GaugeShape::Kind::Outline:
        SetColour(cairo, {0.92, 0.92, 0.92, shape.alpha});
        cairo_set_line_width(cairo, kOutlineWidth * window_.zoom);
        CentredBox(cairo, shape);
        cairo_stroke(cairo);
        break;
      case GaugeShape::Kind::Fill:
        DrawFill(cairo, shape);
        break;
      case GaugeShape::Kind::Rect:
        SetColour(cairo, {shape.red, shape.green, shape.blue, shape.alpha});
        CentredBox(cairo, shape);
        cairo_fill(cairo);
        break;
      case GaugeShape::Kind::Number: {
        const double size = H(shape.textScale * kTextHeightPerScale);
        SetColour(cairo, {1, 1, 1});
        DrawText(cairo, X(shape.x), Y(shape.y) + size, shape.text, size, 0, true);
        break;
      }
    }
  }

  void CentredBox(cairo_t* cairo, const GaugeShape& shape) const {
    cairo_rectangle(cairo, X(shape.x) - W(shape.width) / 2, Y(shape.y) - H(shape.height) / 2,
                    W(shape.width), H(shape.height));
  }

  // The fill texture shows its window from top to bottom (fractions of the texture height); the
  // ramp makes a window of the lower part look different from a squeezed whole texture.
  void DrawFill(cairo_t* cairo, const GaugeShape& shape) const {
    const double y = Y(shape.y);
    const double height = H(shape.height);
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, y - height / 2, 0, y + height / 2);
    for (int step = 0; step <= kRampSteps; ++step) {
      const double along = double(step) / kRampSteps;
      const double texture = shape.windowTop + (shape.windowBottom - shape.windowTop) * along;
      const double shade = kRampTop + (1 - kRampTop) * texture;
      cairo_pattern_add_color_stop_rgba(ramp, along, shape.red * shade, shape.green * shade,
                                        shape.blue * shade, shape.alpha);
    }
    cairo_set_source(cairo, ramp);
    CentredBox(cairo, shape);
    cairo_fill(cairo);
    cairo_pattern_destroy(ramp);
  }

  const DrawnFrame& frame_;
  Window window_;
  double screenWidth_;
  double left_;
  double top_;
  std::vector<std::string> notes_;
};

constexpr double kPanelHeight = (kCloseUp.bottom - kCloseUp.top) * kScreenHeight * kCloseUp.zoom;

// One geometry set in one row: the whole screen with the close-up's window marked on it, and the
// close-up beside it with the caption of what was drawn.
class ScreenRow {
 public:
  ScreenRow(const DrawnFrame& frame, double top)
      : frame_(frame),
        whole_(frame, kWholeScreen, kMargin, top + kRowHeading),
        closeUp_(frame, kCloseUp, 2 * kMargin + whole_.Width(), top + kRowHeading) {}

  double Width() const { return 3 * kMargin + whole_.Width() + closeUp_.Width(); }
  static double Height() {
    return kRowHeading + kPanelHeight + kCaptionLine * kCaptionLines + kMargin;
  }

  void Draw(cairo_t* cairo) {
    const int screenWidth = static_cast<int>(frame_.widescreen ? kWideWidth : kStandardWidth);
    SetColour(cairo, {0.1, 0.1, 0.1});
    DrawText(cairo, whole_.Left(), whole_.Top() - 8,
             std::string(frame_.widescreen ? "wide set: the whole 16:9 screen"
                                           : "standard set: the whole 4:3 screen") +
                 " (" + std::to_string(screenWidth) + " × " +
                 std::to_string(static_cast<int>(kScreenHeight)) + ")",
             13, 0, true);
    DrawText(cairo, closeUp_.Left(), closeUp_.Top() - 8,
             "its lower left, " + NumberText("%.0f", kCloseUp.zoom / kWholeScreen.zoom) +
                 " times larger",
             13, 0, true);
    whole_.Draw(cairo);
    closeUp_.Draw(cairo);
    MarkCloseUp(cairo);
    DrawCaption(cairo);
  }

 private:
  // The same dashed frame around the close-up and, on the whole screen, around where it is taken.
  void MarkCloseUp(cairo_t* cairo) const {
    const double left = whole_.X(kCloseUp.left);
    const double top = whole_.Y(kCloseUp.top);
    const double dashes[] = {4, 3};
    SetColour(cairo, kCloseUpMark);
    cairo_set_line_width(cairo, 2);
    cairo_set_dash(cairo, dashes, 2, 0);
    cairo_rectangle(cairo, left, top, whole_.X(kCloseUp.right) - left,
                    whole_.Y(kCloseUp.bottom) - top);
    cairo_rectangle(cairo, closeUp_.Left(), closeUp_.Top(), closeUp_.Width(), kPanelHeight);
    cairo_stroke(cairo);
    cairo_set_dash(cairo, nullptr, 0, 0);
  }

  void DrawCaption(cairo_t* cairo) const {
    SetColour(cairo, {0.2, 0.2, 0.2});
    std::vector<std::string> lines = closeUp_.Notes();
    if (lines.empty()) lines.push_back("nothing drawn in this frame");
    double y = closeUp_.Top() + kPanelHeight + kCaptionLine + 4;
    for (const std::string& line : lines) {
      DrawText(cairo, closeUp_.Left(), y, line, kCaptionText);
      y += kCaptionLine;
    }
  }

  const DrawnFrame& frame_;
  Panel whole_;
  Panel closeUp_;
};

}  // namespace

void WriteGaugePicture(const DrawnFrame& standard, const DrawnFrame& wide,
                       const std::filesystem::path& stem) {
  const double firstRow = kMargin + kHeading;
  ScreenRow standardRow(standard, firstRow);
  ScreenRow wideRow(wide, firstRow + ScreenRow::Height());
  const double width = std::max(standardRow.Width(), wideRow.Width());
  const double height = firstRow + 2 * ScreenRow::Height();
  WritePicture(stem, static_cast<int>(width), static_cast<int>(height), [&](cairo_t* cairo) {
    SetColour(cairo, {1, 1, 1});
    cairo_paint(cairo);
    SetColour(cairo, {0.1, 0.1, 0.1});
    DrawText(cairo, kMargin, kMargin + 4, "frame " + std::to_string(standard.frame), 15, 0, true);
    // The rows collect their captions while drawing, so each picture surface gets fresh rows.
    ScreenRow(standard, firstRow).Draw(cairo);
    ScreenRow(wide, firstRow + ScreenRow::Height()).Draw(cairo);
  });
}

}  // namespace simulator
