// Drawing the drive chart.
#include "simulator/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "simulator/canvas.h"

namespace simulator {
namespace {

// Draws a finished drive as one picture: speed and gauge curves over a shared time axis, with
// lanes below that show when each effect was active. The constructor fixes the scales from the
// results, and the X, SpeedY and GaugeY helpers turn values into pixels for every drawing step.
// Draw runs those steps from back to front, and what one step leaves set in the cairo context,
// such as a dash pattern, carries into the next. WriteChart hands Draw to WritePicture, which
// calls it once per output file.
constexpr int kWidth = 1000;
constexpr int kHeight = 560;
constexpr double kLeft = 70;
constexpr double kRight = 930;
constexpr double kTop = 70;
constexpr double kBottom = 350;
// Four lanes of 18 with gaps of 8 end at 372 + 4 * 26 = 476, which leaves room for the time axis
// within the height of 560.
constexpr double kLaneTop = 372;
constexpr double kLaneHeight = 18;
constexpr double kLaneGap = 8;
constexpr double kSmallText = 11;
constexpr double kTitleText = 15;
constexpr double kBoostSpeed = 12.5;  // m/s: the boost and the refill act above it
constexpr double kBoostGauge = 45;    // the boost needs more than this in the gauge
constexpr double kFullGauge = 100;
constexpr double kLeastSpeedScale = 20;
constexpr double kSpeedHeadroom = 1.15;
constexpr double kSpeedStep = 10;
constexpr int kMostTicks = 12;

const Colour kSpeedColour{0.13, 0.40, 0.80};
const Colour kGaugeColour{0.93, 0.55, 0.05};
const Colour kBoostColour{0.75, 0.20, 0.75};
const Colour kFlameColour{0.90, 0.30, 0.10};
const Colour kBurstColour{0.10, 0.60, 0.60};
const Colour kPuffColour{0.45, 0.45, 0.45};
const Colour kGrid{0.85, 0.85, 0.85};
const Colour kInk{0.15, 0.15, 0.15};
const Colour kMessageColour{0.70, 0.55, 0.00};

// One row below the plot; `active` decides for each frame whether the row is filled there.
struct Lane {
  const char* label;
  Colour colour;
  std::function<bool(const FrameView&)> active;
};

class Chart {
 public:
  // Keeps a reference to the frames, so `result` must outlive the chart.
  Chart(const DriveResult& result, const std::string& title)
      : frames_(result.frames), title_(title) {
    const float top = result.summary.topSpeed;
    // Adds headroom and rounds up to a whole grid step: a top speed of 33 gives 37.95, so the
    // scale ends at 40. A slow or motionless drive still gets 20, which keeps the 12.5 threshold
    // inside the plot.
    speedScale_ =
        std::max(kLeastSpeedScale, std::ceil(top * kSpeedHeadroom / kSpeedStep) * kSpeedStep);
    // X divides by this, so a drive without frames uses 1.
    end_ = frames_.empty() ? 1.0 : frames_.back().seconds;
    // The first frame's time serves as the length of every frame, which takes frames to be evenly
    // spaced and stamped at their end.
    frameSeconds_ = frames_.empty() ? 0.0 : frames_.front().seconds;
  }

  void Draw(cairo_t* cairo) const {
    // The image surface starts out transparent, so white goes down before anything else.
    SetColour(cairo, {1, 1, 1});
    cairo_paint(cairo);
    DrawTitle(cairo);
    DrawBoostShading(cairo);
    DrawGrid(cairo);
    DrawThresholds(cairo);
    DrawSpeed(cairo);
    DrawGauge(cairo);
    DrawMessages(cairo);
    DrawLanes(cairo);
    DrawTimeAxis(cairo);
  }

 private:
  double X(double seconds) const { return kLeft + seconds / end_ * (kRight - kLeft); }
  // Cairo's y grows downwards, hence the subtraction: at a scale of 40, speed 20 lies at 350 - 0.5
  // * 280 = 210.
  double SpeedY(double speed) const { return kBottom - speed / speedScale_ * (kBottom - kTop); }
  double GaugeY(double gauge) const { return kBottom - gauge / kFullGauge * (kBottom - kTop); }
  double LanesBottom() const { return kLaneTop + Lanes().size() * (kLaneHeight + kLaneGap); }

  std::vector<Lane> Lanes() const {
    return {{"boost", kBoostColour, [](const FrameView& f) { return f.force.has_value(); }},
            {"flames", kFlameColour, [](const FrameView& f) { return f.flames > 0; }},
            {"bursts", kBurstColour, [](const FrameView& f) { return f.bursts > 0; }},
            {"puffs", kPuffColour, [](const FrameView& f) { return f.puffs > 0; }}};
  }

  // Calls `band` with the start and end time of every run of frames where `active` holds.
  void ForEachRun(const std::function<bool(const FrameView&)>& active,
                  const std::function<void(double, double)>& band) const {
    // The inner loop leaves `index` on the last frame of the run, and the outer increment then
    // steps past it, so each run is reported once.
    for (std::size_t index = 0; index < frames_.size(); ++index) {
      if (!active(frames_[index])) continue;
      const std::size_t first = index;
      while (index + 1 < frames_.size() && active(frames_[index + 1])) ++index;
      // Starts one frame length before the first stamp, so a run of a single frame still has
      // width: with frames of 0.02 s, a lone frame stamped 0.10 spans 0.08 to 0.10.
      band(frames_[first].seconds - frameSeconds_, frames_[index].seconds);
    }
  }

  void DrawTitle(cairo_t* cairo) const {
    SetColour(cairo, kInk);
    DrawText(cairo, kLeft, 28, title_, kTitleText, 0, true);
    const std::array<std::pair<const char*, Colour>, 3> legend{
        {{"speed (m/s, left)", kSpeedColour},
         {"gauge as drawn (right)", kGaugeColour},
         {"boost pushing", kBoostColour}}};
    double x = kLeft;
    for (const auto& [label, colour] : legend) {
      SetColour(cairo, colour);
      cairo_rectangle(cairo, x, 42, 14, 8);
      cairo_fill(cairo);
      SetColour(cairo, kInk);
      DrawText(cairo, x + 19, 50, label, kSmallText);
      x += 180;
    }
  }

  void DrawBoostShading(cairo_t* cairo) const {
    Colour shade = kBoostColour;
    // Faint enough for the grid and curves drawn later to stay readable over it.
    shade.alpha = 0.12;
    SetColour(cairo, shade);
    ForEachRun([](const FrameView& f) { return f.force.has_value(); },
               [&](double from, double to) {
                 cairo_rectangle(cairo, X(from), kTop, X(to) - X(from), kBottom - kTop);
                 cairo_fill(cairo);
               });
  }

  void DrawGrid(cairo_t* cairo) const {
    cairo_set_line_width(cairo, 1);
    // The scale is a multiple of the step, so the last line falls on the plot's top edge: 40 gives
    // five lines, from 0 to 40.
    const int steps = static_cast<int>(speedScale_ / kSpeedStep);
    for (int step = 0; step <= steps; ++step) {
      const double speed = step * kSpeedStep;
      SetColour(cairo, kGrid);
      cairo_move_to(cairo, kLeft, SpeedY(speed));
      cairo_line_to(cairo, kRight, SpeedY(speed));
      cairo_stroke(cairo);
      SetColour(cairo, kSpeedColour);
      DrawText(cairo, kLeft - 6, SpeedY(speed) + 4, std::to_string(int(speed)), kSmallText, 1);
    }
    constexpr int kGaugeSteps = 4;
    SetColour(cairo, kGaugeColour);
    for (int step = 0; step <= kGaugeSteps; ++step) {
      // Labels 0, 25, 50, 75 and 100, placed on the gauge's own scale and not on the speed grid
      // lines.
      const double gauge = kFullGauge * step / kGaugeSteps;
      DrawText(cairo, kRight + 6, GaugeY(gauge) + 4, std::to_string(int(gauge)), kSmallText);
    }
    SetColour(cairo, kInk);
    cairo_rectangle(cairo, kLeft, kTop, kRight - kLeft, kBottom - kTop);
    cairo_stroke(cairo);
  }

  void DrawThresholds(cairo_t* cairo) const {
    const double dashes[] = {5, 4};
    cairo_set_dash(cairo, dashes, 2, 0);
    SetColour(cairo, kSpeedColour);
    cairo_move_to(cairo, kLeft, SpeedY(kBoostSpeed));
    cairo_line_to(cairo, kRight, SpeedY(kBoostSpeed));
    cairo_stroke(cairo);
    DrawText(cairo, kLeft + 4, SpeedY(kBoostSpeed) - 4, "12.5 m/s", kSmallText - 1);
    SetColour(cairo, kGaugeColour);
    cairo_move_to(cairo, kLeft, GaugeY(kBoostGauge));
    cairo_line_to(cairo, kRight, GaugeY(kBoostGauge));
    cairo_stroke(cairo);
    DrawText(cairo, kRight - 4, GaugeY(kBoostGauge) - 4, "gauge 45", kSmallText - 1, 1);
    // The dash pattern stays in the context until changed; without this reset the speed and gauge
    // curves would be dashed too.
    cairo_set_dash(cairo, nullptr, 0, 0);
  }

  void DrawSpeed(cairo_t* cairo) const {
    SetColour(cairo, kSpeedColour);
    cairo_set_line_width(cairo, 2);
    for (std::size_t index = 0; index < frames_.size(); ++index) {
      const double x = X(frames_[index].seconds);
      // Holds the curve inside the plot should a frame's speed exceed the scale, which comes from
      // the summary and not from the frames.
      const double y = SpeedY(std::min<double>(frames_[index].speed, speedScale_));
      index == 0 ? cairo_move_to(cairo, x, y) : cairo_line_to(cairo, x, y);
    }
    cairo_stroke(cairo);
  }

  // Broken where the gauge was not drawn.
  void DrawGauge(cairo_t* cairo) const {
    SetColour(cairo, kGaugeColour);
    cairo_set_line_width(cairo, 2);
    bool drawing = false;
    for (const FrameView& frame : frames_) {
      if (!frame.gauge) {
        // Lifts the pen, so the next frame with a gauge starts a new piece instead of a line
        // across the gap.
        drawing = false;
        continue;
      }
      const double x = X(frame.seconds);
      const double y = GaugeY(*frame.gauge);
      drawing ? cairo_line_to(cairo, x, y) : cairo_move_to(cairo, x, y);
      drawing = true;
    }
    cairo_stroke(cairo);
  }

  void DrawMessages(cairo_t* cairo) const {
    const double dashes[] = {2, 3};
    int count = 0;
    for (const FrameView& frame : frames_) {
      for (const Event& event : frame.events) {
        if (event.kind != EventKind::Message) continue;
        const double x = X(frame.seconds);
        SetColour(cairo, kMessageColour);
        cairo_set_dash(cairo, dashes, 2, 0);
        cairo_set_line_width(cairo, 1);
        cairo_move_to(cairo, x, kTop);
        cairo_line_to(cairo, x, kBottom);
        cairo_stroke(cairo);
        cairo_set_dash(cairo, nullptr, 0, 0);
        // Alternates between two rows 12 pixels apart, so the texts of neighbouring messages
        // overlap less.
        const double row = (count++ % 2) * 12;
        DrawText(cairo, x + 3, kTop + 12 + row, QuotedMessage(event), kSmallText - 1);
      }
    }
  }

  void DrawLanes(cairo_t* cairo) const {
    double top = kLaneTop;
    for (const Lane& lane : Lanes()) {
      SetColour(cairo, {0.96, 0.96, 0.96});
      cairo_rectangle(cairo, kLeft, top, kRight - kLeft, kLaneHeight);
      cairo_fill(cairo);
      SetColour(cairo, lane.colour);
      ForEachRun(lane.active, [&](double from, double to) {
        // At least one pixel wide, or short effects would fade out in long drives: over 600 s a
        // frame of 0.02 s covers only about 0.03 pixels.
        cairo_rectangle(cairo, X(from), top, std::max(1.0, X(to) - X(from)), kLaneHeight);
        cairo_fill(cairo);
      });
      SetColour(cairo, kInk);
      DrawText(cairo, kLeft - 6, top + kLaneHeight - 5, lane.label, kSmallText, 1);
      top += kLaneHeight + kLaneGap;
    }
  }

  void DrawTimeAxis(cairo_t* cairo) const {
    constexpr std::array kSteps{0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0, 300.0};
    // The largest step is the fallback when no candidate keeps within the tick limit. A drive of
    // 25 s rejects 2 (12.5 intervals) and takes 5.
    double step = kSteps.back();
    for (double candidate : kSteps) {
      if (end_ / candidate <= kMostTicks) {
        step = candidate;
        break;
      }
    }
    const double axis = LanesBottom() + 4;
    SetColour(cairo, kInk);
    cairo_set_line_width(cairo, 1);
    // The small tolerance keeps the final tick when rounding leaves the end time just short of it.
    for (double seconds = 0; seconds <= end_ + 1e-9; seconds += step) {
      cairo_move_to(cairo, X(seconds), axis);
      cairo_line_to(cairo, X(seconds), axis + 5);
      cairo_stroke(cairo);
      char label[16];
      // Only the half-second step needs a decimal; the others are whole seconds.
      std::snprintf(label, sizeof label, step < 1 ? "%.1f" : "%.0f", seconds);
      DrawText(cairo, X(seconds), axis + 18, label, kSmallText, 0.5);
    }
    DrawText(cairo, (kLeft + kRight) / 2, axis + 36, "game time (s)", kSmallText, 0.5);
  }

  const std::vector<FrameView>& frames_;
  std::string title_;
  double speedScale_ = kLeastSpeedScale;
  double end_ = 1.0;
  double frameSeconds_ = 0.0;
};

}  // namespace

void WriteChart(const DriveResult& result, const std::string& title,
                const std::filesystem::path& stem) {
  const Chart chart(result, title);
  // Capturing by reference is enough, as WritePicture finishes both drawings before it returns.
  // Draw is const, so the two files get the same picture.
  WritePicture(stem, kWidth, kHeight, [&](cairo_t* cairo) { chart.Draw(cairo); });
}

}  // namespace simulator
