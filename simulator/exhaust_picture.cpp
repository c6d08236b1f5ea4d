// Drawing the exhaust picture.
#include "simulator/exhaust_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <tuple>
#include <vector>

#include "simulator/canvas.h"
#include "simulator/exhaust_list.h"

namespace simulator {
namespace {

constexpr double kMargin = 20;
constexpr double kTitleHeight = 70;
constexpr double kLabelColumn = 250;  // room for the labels left and right of the views
constexpr double kViewsWidth = 620;   // the car's length, with room around it
constexpr double kMostScale = 160;    // picture pixels per world unit, at most
constexpr double kPadding = 0.35;     // world units around the box and the emitters
constexpr double kViewHeading = 20;
constexpr double kViewGap = 40;
constexpr double kLabelLine = 14;
constexpr double kLabelText = 11;
constexpr double kLabelGap = 12;
constexpr double kListLine = 15;
constexpr double kListText = 11;
constexpr double kArrowLength = 0.45;  // world units
constexpr double kHeadLength = 7;      // pixels
constexpr double kPointRadius = 3.5;
// An arrow shorter than this share of its length points mostly at the viewer or away.
constexpr double kEndOnShare = 0.2;

const Colour kInk{0.15, 0.15, 0.15};
const Colour kBoxLine{0.35, 0.45, 0.60};
const Colour kBoxFill{0.93, 0.95, 0.98};

Colour FamilyColour(EffectFamily family) {
  switch (family) {
    case EffectFamily::Flame:
      return {0.88, 0.30, 0.05};
    case EffectFamily::Burst:
      return {0.05, 0.50, 0.72};
    default:
      return {0.50, 0.38, 0.60};
  }
}

// The world region both views show: the box and every emitter, with room around them.
struct Extent {
  sim::Vec3 low;
  sim::Vec3 high;

  Extent(const sim::Box& box, const std::vector<PlacedEffect>& effects)
      : low(box.minimum), high(box.maximum) {
    for (const PlacedEffect& effect : effects) {
      low = {std::min(low.x, effect.offset.x), std::min(low.y, effect.offset.y),
             std::min(low.z, effect.offset.z)};
      high = {std::max(high.x, effect.offset.x), std::max(high.y, effect.offset.y),
              std::max(high.z, effect.offset.z)};
    }
    const auto pad = static_cast<float>(kPadding);
    low = {low.x - pad, low.y - pad, low.z - pad};
    high = {high.x + pad, high.y + pad, high.z + pad};
  }
};

// One view: the car's length runs to the right (front right); `across` picks the world axis that
// runs down the page: x from above (the car's left side up), -z from the right side (up is up).
class View {
 public:
  enum class Side { Above, Right };

  View(Side side, const Extent& extent, double scale, double left, double top)
      : side_(side), extent_(extent), scale_(scale), left_(left), top_(top) {}

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return (extent_.high.y - extent_.low.y) * scale_; }
  double Height() const { return (AcrossHigh() - AcrossLow()) * scale_; }
  double X(const sim::Vec3& point) const { return left_ + (point.y - extent_.low.y) * scale_; }
  double Y(const sim::Vec3& point) const { return top_ + (Across(point) - AcrossLow()) * scale_; }

  void DrawFrame(cairo_t* cairo, const sim::Box& box) const {
    SetColour(cairo, kInk);
    DrawText(cairo, left_, top_ - 7,
             side_ == Side::Above ? "from above (the car's left side up)" : "from the right side",
             12, 0, true);
    SetColour(cairo, {0.985, 0.985, 0.985});
    cairo_rectangle(cairo, left_, top_, Width(), Height());
    cairo_fill(cairo);
    const sim::Vec3 corner = box.minimum;
    const sim::Vec3 opposite = box.maximum;
    const double x = X(corner), y = std::min(Y(corner), Y(opposite));
    const double width = X(opposite) - x, height = std::fabs(Y(opposite) - Y(corner));
    SetColour(cairo, kBoxFill);
    cairo_rectangle(cairo, x, y, width, height);
    cairo_fill_preserve(cairo);
    SetColour(cairo, kBoxLine);
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);
    DrawText(cairo, x + width - 4, y + 14, "front", kLabelText, 1);
    DrawText(cairo, x + 4, y + 14, "rear", kLabelText);
  }

  // A point at the emitter and an arrow the way the effect points, seen from this side.
  void DrawEmitter(cairo_t* cairo, const PlacedEffect& effect) const {
    const double x = X(effect.offset), y = Y(effect.offset);
    const sim::Vec3 direction = EffectDirection(effect.rotation);
    const double dx = direction.y * kArrowLength * scale_;
    const double dy = (side_ == Side::Above ? direction.x : -direction.z) * kArrowLength * scale_;
    const double length = std::hypot(dx, dy);
    SetColour(cairo, FamilyColour(effect.family));
    cairo_set_line_width(cairo, 1.6);
    if (length < kEndOnShare * kArrowLength * scale_) {
      cairo_arc(cairo, x, y, kPointRadius + 4, 0, 2 * std::numbers::pi);
      cairo_stroke(cairo);
    } else {
      const double ux = dx / length, uy = dy / length;
      cairo_move_to(cairo, x, y);
      cairo_line_to(cairo, x + dx, y + dy);
      cairo_stroke(cairo);
      cairo_move_to(cairo, x + dx, y + dy);
      cairo_line_to(cairo, x + dx - kHeadLength * (ux - uy / 2),
                    y + dy - kHeadLength * (uy + ux / 2));
      cairo_line_to(cairo, x + dx - kHeadLength * (ux + uy / 2),
                    y + dy - kHeadLength * (uy - ux / 2));
      cairo_close_path(cairo);
      cairo_fill(cairo);
    }
    SetColour(cairo, kInk);
    cairo_arc(cairo, x, y, kPointRadius, 0, 2 * std::numbers::pi);
    cairo_fill(cairo);
  }

  // The labels in a column on each side, the rear half's on the left, joined to their points.
  void DrawLabels(cairo_t* cairo, const std::vector<PlacedEffect>& effects) const {
    for (const PlacedLabel& label : PlaceLabels(effects)) {
      const Colour colour = label.line.family ? FamilyColour(*label.line.family) : kInk;
      Colour leader = colour;
      leader.alpha = 0.45;
      SetColour(cairo, leader);
      cairo_set_line_width(cairo, 0.8);
      cairo_move_to(cairo, label.pointX, label.pointY);
      cairo_line_to(cairo, label.textX + (label.anchor > 0 ? 3 : -3), label.textY);
      cairo_stroke(cairo);
      SetColour(cairo, colour);
      DrawText(cairo, label.textX, label.textY + 4, label.line.text, kLabelText, label.anchor);
    }
  }

  // Where the view and its labels end, whichever is lower.
  double Bottom(const std::vector<PlacedEffect>& effects) const {
    double bottom = top_ + Height();
    for (const PlacedLabel& label : PlaceLabels(effects))
      bottom = std::max(bottom, label.textY + kLabelLine / 2);
    return bottom;
  }

 private:
  double Across(const sim::Vec3& point) const { return side_ == Side::Above ? point.x : -point.z; }
  double AcrossLow() const { return side_ == Side::Above ? extent_.low.x : -extent_.high.z; }
  double AcrossHigh() const { return side_ == Side::Above ? extent_.high.x : -extent_.low.z; }

  struct PlacedLabel {
    double pointX, pointY;  // the point it belongs to
    double textX, textY;
    double anchor;
    PointLabel line;
  };

  // Effects that this view shows at one point share their labels; the labels of each column
  // stand one under the other, each as near its point's height as the ones above allow.
  std::vector<PlacedLabel> PlaceLabels(const std::vector<PlacedEffect>& effects) const {
    struct Point {
      double x, y;
      std::vector<const PlacedEffect*> effects;
    };
    std::vector<Point> points;
    for (const PlacedEffect& effect : effects) {
      const double x = X(effect.offset), y = Y(effect.offset);
      auto same = std::find_if(points.begin(), points.end(), [&](const Point& point) {
        return std::fabs(point.x - x) < 0.5 && std::fabs(point.y - y) < 0.5;
      });
      if (same == points.end()) same = points.insert(points.end(), {x, y, {}});
      same->effects.push_back(&effect);
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.y < b.y; });
    std::vector<PlacedLabel> labels;
    double next[2] = {top_ + kLabelLine / 2, top_ + kLabelLine / 2};  // rear, front column
    for (const Point& point : points) {
      const int column = point.x < left_ + Width() / 2 ? 0 : 1;
      const double textX = column == 0 ? left_ - kLabelGap : left_ + Width() + kLabelGap;
      for (const PointLabel& line : PointLabels(point.effects)) {
        const double textY = std::max(point.y, next[column]);
        next[column] = textY + kLabelLine;
        labels.push_back({point.x, point.y, textX, textY, column == 0 ? 1.0 : 0.0, line});
      }
    }
    return labels;
  }

  Side side_;
  const Extent& extent_;
  double scale_;
  double left_;
  double top_;
};

}  // namespace

void WriteExhaustPicture(const ExhaustEmitters& probed, const sim::Box& box,
                         const std::string& title, const std::filesystem::path& stem) {
  ExhaustEmitters emitters = probed;
  emitters.effects = ListingOrder(probed.effects);
  const Extent extent(box, emitters.effects);
  const double scale = std::min(kMostScale, kViewsWidth / (extent.high.y - extent.low.y));
  const double left = kMargin + kLabelColumn;
  const View above(View::Side::Above, extent, scale, left, kTitleHeight + kViewHeading);
  const View right(View::Side::Right, extent, scale, left,
                   above.Bottom(emitters.effects) + kViewGap + kViewHeading);
  const double listTop = right.Bottom(emitters.effects) + kViewGap;
  const std::size_t listLines = emitters.effects.size() + 1;  // and a line for a note
  const double width = 2 * (kMargin + kLabelColumn) + above.Width();
  const double height = listTop + listLines * kListLine + kMargin;

  WritePicture(stem, static_cast<int>(width), static_cast<int>(height), [&](cairo_t* cairo) {
    SetColour(cairo, {1, 1, 1});
    cairo_paint(cairo);
    SetColour(cairo, kInk);
    DrawText(cairo, kMargin, kMargin + 8, title, 15, 0, true);
    DrawText(cairo, kMargin, kMargin + 26,
             "Where the plug-in starts its effects on the car, in the car's frame (x across, y "
             "along, z up), inside the model's bounding box.",
             kListText);
    DrawText(cairo, kMargin, kMargin + 41,
             "Arrows: the way each effect points, the car's rear turned by rx, then ry, then rz; "
             "a ring: it points mostly at the viewer or away.",
             kListText);
    for (const View* view : {&above, &right}) {
      view->DrawFrame(cairo, box);
      // Flames last, on top of the bursts and puffs that share their place.
      for (auto effect = emitters.effects.rbegin(); effect != emitters.effects.rend(); ++effect)
        view->DrawEmitter(cairo, *effect);
      view->DrawLabels(cairo, emitters.effects);
    }
    // A line per effect, in its family's colour, and the note, if any, last.
    const std::vector<std::string> lines = ListingLines(emitters);
    double y = listTop;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const bool note = index >= emitters.effects.size();
      SetColour(cairo, note ? kInk : FamilyColour(emitters.effects[index].family));
      DrawText(cairo, kMargin, y, lines[index], kListText, 0, note);
      y += kListLine;
    }
  });
}

}  // namespace simulator
