// Drawing the exhaust picture.
#include "simulator/exhaust_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "simulator/canvas.h"
#include "simulator/exhaust_list.h"
#include "simulator/exhaust_views.h"

namespace simulator {
namespace {

// Draws the exhaust picture: two views of the car's box, one above the other, with a list of exact
// values below. WriteExhaustPicture sorts the effects, works out the layout from top to bottom and
// then paints it inside the callback given to WritePicture. For each view it calls DrawFrame,
// DrawEmitter and DrawLabels in that order, so later marks lie over earlier ones. The ExhaustView
// objects turn car coordinates into picture coordinates and place the labels.
constexpr double kMargin = 20;
constexpr double kTitleHeight = 70;
constexpr double kLabelColumn = 250;  // room for the labels left and right of the views
constexpr double kViewHeading = 20;
constexpr double kViewGap = 40;
constexpr double kLabelText = 11;
constexpr double kListLine = 15;
constexpr double kListText = 11;
constexpr double kHeadLength = 7;  // pixels
constexpr double kPointRadius = 3.5;

const Colour kInk{0.15, 0.15, 0.15};
const Colour kBoxLine{0.35, 0.45, 0.60};
const Colour kBoxFill{0.93, 0.95, 0.98};

// Arrows, labels and list lines share these colours, which lets a reader match a line in the list
// to its arrow.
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

void DrawFrame(cairo_t* cairo, const ExhaustView& view, const sim::Box& box) {
  SetColour(cairo, kInk);
  DrawText(cairo, view.Left(), view.Top() - 7,
           view.ViewSide() == ExhaustView::Side::Above ? "from above (the car's left side up)"
                                                       : "from the right side",
           12, 0, true);
  SetColour(cairo, {0.985, 0.985, 0.985});
  cairo_rectangle(cairo, view.Left(), view.Top(), view.Width(), view.Height());
  cairo_fill(cairo);
  const sim::Vec3 corner = box.minimum;
  const sim::Vec3 opposite = box.maximum;
  // Taking the smaller y finds the top edge whichever corner the view puts higher. X has no such
  // step: the box's minimum corner must lie on the left, which puts the rear left and the front
  // right.
  const double x = view.X(corner), y = std::min(view.Y(corner), view.Y(opposite));
  const double width = view.X(opposite) - x, height = std::fabs(view.Y(opposite) - view.Y(corner));
  SetColour(cairo, kBoxFill);
  cairo_rectangle(cairo, x, y, width, height);
  // Keeps the path after filling, so that the stroke below can outline the same rectangle.
  cairo_fill_preserve(cairo);
  SetColour(cairo, kBoxLine);
  cairo_set_line_width(cairo, 1.5);
  cairo_stroke(cairo);
  DrawText(cairo, x + width - 4, y + 14, "front", kLabelText, 1);
  DrawText(cairo, x + 4, y + 14, "rear", kLabelText);
}

// A point at the emitter and an arrow the way the effect points, seen from this side.
void DrawEmitter(cairo_t* cairo, const ExhaustView& view, const PlacedEffect& effect) {
  const EmitterMark mark = view.Mark(effect);
  SetColour(cairo, FamilyColour(effect.family));
  cairo_set_line_width(cairo, 1.6);
  if (mark.ring) {
    cairo_arc(cairo, mark.x, mark.y, kPointRadius + 4, 0, 2 * std::numbers::pi);
    cairo_stroke(cairo);
  } else {
    // The division below needs a length above 0, so an effect with no visible direction has to
    // arrive as a ring.
    const double length = std::hypot(mark.dx, mark.dy);
    const double ux = mark.dx / length, uy = mark.dy / length;
    const double tipX = mark.x + mark.dx, tipY = mark.y + mark.dy;
    cairo_move_to(cairo, mark.x, mark.y);
    cairo_line_to(cairo, tipX, tipY);
    cairo_stroke(cairo);
    cairo_move_to(cairo, tipX, tipY);
    // The two back corners lie 7 pixels behind the tip and 3.5 to either side. For an arrow
    // pointing right, (ux, uy) = (1, 0), they are (tipX - 7, tipY - 3.5) and (tipX - 7, tipY +
    // 3.5).
    cairo_line_to(cairo, tipX - kHeadLength * (ux - uy / 2), tipY - kHeadLength * (uy + ux / 2));
    cairo_line_to(cairo, tipX - kHeadLength * (ux + uy / 2), tipY - kHeadLength * (uy - ux / 2));
    cairo_close_path(cairo);
    cairo_fill(cairo);
  }
  // The point is drawn last, so it covers the start of the arrow's line.
  SetColour(cairo, kInk);
  cairo_arc(cairo, mark.x, mark.y, kPointRadius, 0, 2 * std::numbers::pi);
  cairo_fill(cairo);
}

// The labels in a column on each side, the rear half's on the left, joined to their points.
void DrawLabels(cairo_t* cairo, const ExhaustView& view, const std::vector<PlacedEffect>& effects) {
  for (const PlacedLabel& label : view.PlaceLabels(effects)) {
    // A label that names several families has no family of its own and is drawn in ink.
    const Colour colour = label.line.family ? FamilyColour(*label.line.family) : kInk;
    Colour leader = colour;
    leader.alpha = 0.45;
    SetColour(cairo, leader);
    cairo_set_line_width(cairo, 0.8);
    cairo_move_to(cairo, label.pointX, label.pointY);
    // Rear labels end at textX and the others start there, so the leader stops 3 pixels short of
    // the text on either side.
    cairo_line_to(cairo, label.textX + (label.rear ? 3 : -3), label.textY);
    cairo_stroke(cairo);
    SetColour(cairo, colour);
    DrawText(cairo, label.textX, label.textY + 4, label.line.text, kLabelText,
             label.rear ? 1.0 : 0.0);
  }
}

}  // namespace

void WriteExhaustPicture(const ExhaustEmitters& probed, const sim::Box& box,
                         const std::string& title, const std::filesystem::path& stem) {
  ExhaustEmitters emitters = probed;
  // The list lines are coloured by index, so the effects have to be in the same order as
  // ListingLines uses. It sorts again, which leaves this order as it is.
  emitters.effects = ListingOrder(probed.effects);
  const ViewExtent extent = ExtentOf(box, emitters.effects);
  const double scale = ViewScale(extent);
  const double left = kMargin + kLabelColumn;
  const ExhaustView above(ExhaustView::Side::Above, extent, scale, left,
                          kTitleHeight + kViewHeading);
  // The second view starts below the bottom that the first reports for these effects, so its place
  // depends on them and not only on the box.
  const ExhaustView right(ExhaustView::Side::Right, extent, scale, left,
                          above.Bottom(emitters.effects) + kViewGap + kViewHeading);
  const double listTop = right.Bottom(emitters.effects) + kViewGap;
  // The extra line is reserved even when there is no note; ListingLines adds one at most.
  const std::size_t listLines = emitters.effects.size() + 1;  // and a line for a note
  // A label column is kept free on both sides, since rear labels go left and the others right.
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
    for (const ExhaustView* view : {&above, &right}) {
      DrawFrame(cairo, *view, box);
      // Flames last, on top of the bursts and puffs that share their place.
      for (auto effect = emitters.effects.rbegin(); effect != emitters.effects.rend(); ++effect)
        DrawEmitter(cairo, *view, *effect);
      // Drawn after all the emitters of this view, so that no arrow covers a label.
      DrawLabels(cairo, *view, emitters.effects);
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
