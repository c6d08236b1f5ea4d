// The geometry of the exhaust views, shared by the exhaust picture (exhaust_picture.cpp) and the
// browser page (preview/page_api.cpp), so both draw the same thing: the world region both views
// show and their scale, where a view puts a point of the car, the way each effect's arrow points
// (a ring when it points mostly at the viewer or away), and where each point's labels stand in
// the columns beside the view. Everything is in pixels of a view whose car region starts at
// (left, top); no drawing happens here.
#pragma once

#include <vector>

#include "simhost/game_state.h"
#include "simulator/exhaust_list.h"
#include "simulator/exhaust_probe.h"

namespace simulator {

// The world region both views show: the box and every emitter, with room around them.
struct ViewExtent {
  sim::Vec3 low;
  sim::Vec3 high;
};
ViewExtent ExtentOf(const sim::Box& box, const std::vector<PlacedEffect>& effects);
// Pixels per world unit: the region's length fills the views' width, up to a largest scale.
double ViewScale(const ViewExtent& extent);

// An effect as a view shows it: its point, and the arrow from it (dx, dy), or a ring.
struct EmitterMark {
  double x, y;
  double dx, dy;
  bool ring;  // the effect points mostly at the viewer or away
};

// The effects a view shows at one point, which share their labels.
struct ViewPoint {
  double x, y;
  std::vector<const PlacedEffect*> effects;
};

// A label line beside the view, joined to its point; `rear` ones stand left of the view, their
// text ending at textX, the front ones right of it, starting there.
struct PlacedLabel {
  double pointX, pointY;
  double textX, textY;
  bool rear;
  PointLabel line;
};

// One view: the car's length runs to the right (front right); across it, down the page, runs
// x from above (the car's left side up) and -z from the right side (up is up).
class ExhaustView {
 public:
  enum class Side { Above, Right };

  ExhaustView(Side side, const ViewExtent& extent, double scale, double left, double top);

  Side ViewSide() const { return side_; }
  double Left() const { return left_; }
  double Top() const { return top_; }
  double Scale() const { return scale_; }
  double Width() const;
  double Height() const;
  double X(const sim::Vec3& point) const;
  double Y(const sim::Vec3& point) const;
  // The car coordinate across the view (x from above, z from the side) at a pixel's height.
  double AcrossAt(double y) const;
  // The car's y at a pixel's place along the view.
  double AlongAt(double x) const;

  EmitterMark Mark(const PlacedEffect& effect) const;
  std::vector<ViewPoint> Points(const std::vector<PlacedEffect>& effects) const;
  // The labels of each column stand one under the other, each as near its point's height as the
  // ones above allow.
  std::vector<PlacedLabel> PlaceLabels(const std::vector<PlacedEffect>& effects) const;
  // Where the view and its labels end, whichever is lower.
  double Bottom(const std::vector<PlacedEffect>& effects) const;

 private:
  double Across(const sim::Vec3& point) const;
  double AcrossLow() const;
  double AcrossHigh() const;

  Side side_;
  ViewExtent extent_;
  double scale_;
  double left_;
  double top_;
};

}  // namespace simulator
