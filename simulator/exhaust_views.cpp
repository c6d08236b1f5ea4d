// The exhaust views' geometry.
#include "simulator/exhaust_views.h"

#include <algorithm>
#include <cmath>

namespace simulator {
namespace {

// Maps effect offsets in the car's frame to pixel positions, arrows and label columns for a view
// from above or from the right. ExtentOf gives the region, ViewScale derives the scale from it,
// and an ExhaustView needs both. Across, AcrossLow and AcrossHigh hold the choice of axis and sign
// for positions, so X, Y and the sizes work alike for both sides. Labels build in steps: Points
// groups effects, PlaceLabels stacks their lines, and Bottom measures the stack.
constexpr double kViewsWidth = 620;    // the car's length, with room around it
constexpr double kMostScale = 160;     // pixels per world unit, at most
constexpr double kPadding = 0.35;      // world units around the box and the emitters
constexpr double kArrowLength = 0.45;  // world units
// An arrow shorter than this share of its length points mostly at the viewer or away.
constexpr double kEndOnShare = 0.2;
constexpr double kLabelLine = 14;
constexpr double kLabelGap = 12;
// Effects closer than this, in pixels, are drawn at one point.
constexpr double kSamePoint = 0.5;

}  // namespace

ViewExtent ExtentOf(const sim::Box& box, const std::vector<PlacedEffect>& effects) {
  ViewExtent extent{box.minimum, box.maximum};
  for (const PlacedEffect& effect : effects) {
    extent.low = {std::min(extent.low.x, effect.offset.x), std::min(extent.low.y, effect.offset.y),
                  std::min(extent.low.z, effect.offset.z)};
    extent.high = {std::max(extent.high.x, effect.offset.x),
                   std::max(extent.high.y, effect.offset.y),
                   std::max(extent.high.z, effect.offset.z)};
  }
  const auto pad = static_cast<float>(kPadding);
  extent.low = {extent.low.x - pad, extent.low.y - pad, extent.low.z - pad};
  extent.high = {extent.high.x + pad, extent.high.y + pad, extent.high.z + pad};
  return extent;
}

double ViewScale(const ViewExtent& extent) {
  // Regions up to 620 / 160 = 3.875 units long get the largest scale; one 6.2 units long gets 100
  // pixels per unit.
  return std::min(kMostScale, kViewsWidth / (extent.high.y - extent.low.y));
}

ExhaustView::ExhaustView(Side side, const ViewExtent& extent, double scale, double left, double top)
    : side_(side), extent_(extent), scale_(scale), left_(left), top_(top) {}

double ExhaustView::Width() const {
  return (extent_.high.y - extent_.low.y) * scale_;
}

double ExhaustView::Height() const {
  return (AcrossHigh() - AcrossLow()) * scale_;
}

double ExhaustView::X(const sim::Vec3& point) const {
  return left_ + (point.y - extent_.low.y) * scale_;
}

double ExhaustView::Y(const sim::Vec3& point) const {
  return top_ + (Across(point) - AcrossLow()) * scale_;
}

double ExhaustView::AlongAt(double x) const {
  return (x - left_) / scale_ + extent_.low.y;
}

double ExhaustView::AcrossAt(double y) const {
  const double down = (y - top_) / scale_ + AcrossLow();
  // Undoes the sign Across put on z, so the side view gives back a real height.
  return side_ == Side::Above ? down : -down;
}

EmitterMark ExhaustView::Mark(const PlacedEffect& effect) const {
  const sim::Vec3 direction = EffectDirection(effect.rotation);
  const double dx = direction.y * kArrowLength * scale_;
  const double dy = (side_ == Side::Above ? direction.x : -direction.z) * kArrowLength * scale_;
  // Length and scale stand on both sides, so the ring does not depend on zoom: a direction showing
  // (0.1, 0.1) in the view has a share of 0.14 and becomes a ring.
  const bool ring = std::hypot(dx, dy) < kEndOnShare * kArrowLength * scale_;
  return {X(effect.offset), Y(effect.offset), dx, dy, ring};
}

std::vector<ViewPoint> ExhaustView::Points(const std::vector<PlacedEffect>& effects) const {
  std::vector<ViewPoint> points;
  for (const PlacedEffect& effect : effects) {
    const double x = X(effect.offset), y = Y(effect.offset);
    // Compares with the place of a group's first effect, so groups do not creep: x at 10.0, 10.4
    // and 10.8 gives two points, not one.
    auto same = std::find_if(points.begin(), points.end(), [&](const ViewPoint& point) {
      return std::fabs(point.x - x) < kSamePoint && std::fabs(point.y - y) < kSamePoint;
    });
    if (same == points.end()) same = points.insert(points.end(), {x, y, {}});
    // Points into the caller's vector, which must outlive the result and stay unchanged.
    same->effects.push_back(&effect);
  }
  return points;
}

std::vector<PlacedLabel> ExhaustView::PlaceLabels(const std::vector<PlacedEffect>& effects) const {
  std::vector<ViewPoint> points = Points(effects);
  // Lines are pushed down but not up, so points must come from top to bottom; the stable sort
  // keeps the effects' order at equal heights.
  std::stable_sort(points.begin(), points.end(),
                   [](const ViewPoint& a, const ViewPoint& b) { return a.y < b.y; });
  std::vector<PlacedLabel> labels;
  double next[2] = {top_ + kLabelLine / 2, top_ + kLabelLine / 2};  // rear, front column
  for (const ViewPoint& point : points) {
    const bool rear = point.x < left_ + Width() / 2;
    const double textX = rear ? left_ - kLabelGap : left_ + Width() + kLabelGap;
    // A reference, so each line moves its column's next free place.
    double& column = next[rear ? 0 : 1];
    for (const PointLabel& line : PointLabels(point.effects)) {
      // With top_ at 0, one-line points at heights 5 and 10 in one column get text at 7 and 21.
      const double textY = std::max(point.y, column);
      column = textY + kLabelLine;
      labels.push_back({point.x, point.y, textX, textY, rear, line});
    }
  }
  return labels;
}

double ExhaustView::Bottom(const std::vector<PlacedEffect>& effects) const {
  double bottom = top_ + Height();
  for (const PlacedLabel& label : PlaceLabels(effects))
    bottom = std::max(bottom, label.textY + kLabelLine / 2);
  return bottom;
}

double ExhaustView::Across(const sim::Vec3& point) const {
  return side_ == Side::Above ? point.x : -point.z;
}

double ExhaustView::AcrossLow() const {
  // Negating z swaps the ends: z from -0.5 to 1.5 runs from -1.5 to 0.5 down the page.
  return side_ == Side::Above ? extent_.low.x : -extent_.high.z;
}

double ExhaustView::AcrossHigh() const {
  return side_ == Side::Above ? extent_.high.x : -extent_.low.z;
}

}  // namespace simulator
