// Folding frames into lines and printing them.
#include "simulator/timeline.h"

#include <cstdio>
#include <string>

#include "simulator/number_text.h"

namespace simulator {
namespace {

// Turns a finished drive into terminal text. PrintTimeline folds neighbouring frames of equal
// state into index ranges, and each range becomes one head line followed by the events of its
// first frame. PrintHeader, PrintWarnings and PrintSummary write the other blocks straight from
// their arguments. No state is kept between calls, so the order of the blocks is up to the caller.
// Escape sequences are added in Paint alone, which leaves plain text when the style has no colour.
const char* const kReset = "\033[0m";
const char* const kDim = "\033[2m";
const char* const kBold = "\033[1m";
const char* const kGreen = "\033[32m";
const char* const kRed = "\033[31m";
const char* const kYellow = "\033[1;33m";
const char* const kCyan = "\033[36m";
const char* const kMagenta = "\033[35m";
const char* const kBoost = "\033[1;35m";

// The reset ends every attribute at once, so painted pieces must stand side by side: one nested in
// another would cut off the outer colour where the inner one ends.
std::string Paint(const TextStyle& style, const char* colour, const std::string& text) {
  return style.colour ? colour + text + kReset : text;
}

// The things that decide whether two frames belong on one line.
bool SameState(const FrameView& a, const FrameView& b) {
  // Speed, gauge level and the size of the force are left out on purpose: they may change from
  // frame to frame within a line, and comparing them would split it. The force counts only as
  // present or absent. Events are compared separately in FoldFrames.
  return a.place == b.place && a.boostHeld == b.boostHeld &&
         a.force.has_value() == b.force.has_value() && a.flames == b.flames &&
         a.bursts == b.bursts && a.puffs == b.puffs && a.shakes == b.shakes && a.wave == b.wave &&
         a.hostSound == b.hostSound && a.display == b.display && a.heldKeys == b.heldKeys;
}

// Indices into the frame list, both inclusive, so a line of one frame has first equal to last.
struct Line {
  std::size_t first = 0;
  std::size_t last = 0;
  bool repeating = false;  // the same events in every frame of the line
};

// Every frame lands on exactly one line, in order, and an empty list gives no lines. With equal
// state, frames whose events are A, none, none, B fold into two lines: the first three frames,
// then the fourth.
std::vector<Line> FoldFrames(const std::vector<FrameView>& frames) {
  std::vector<Line> lines;
  for (std::size_t index = 0; index < frames.size();) {
    Line line{index, index, false};
    const FrameView& first = frames[index];
    // Compares with the first frame of the line, not the previous one. It holds the line by
    // reference, so it sees the repeating flag set below. Without that flag only frames free of
    // events may join, because PrintLine shows no events but those of the first frame.
    auto joins = [&](const FrameView& next) {
      if (!SameState(first, next)) return false;
      if (line.repeating) return next.events == first.events;
      return next.events.empty();
    };
    // The second frame settles the kind of line before it grows. Events X, X, X, none give a
    // repeating line of three frames, and the fourth starts a new one. Frames without events are
    // excluded, since they have nothing to repeat.
    if (index + 1 < frames.size() && !first.events.empty() &&
        frames[index + 1].events == first.events && SameState(first, frames[index + 1])) {
      line.repeating = true;
    }
    while (line.last + 1 < frames.size() && joins(frames[line.last + 1])) ++line.last;
    lines.push_back(line);
    index = line.last + 1;
  }
  return lines;
}

std::string Range(const std::string& from, const std::string& to) {
  return from == to ? from : from + " → " + to;
}

// Time and frame columns stay in plain characters so that they line up.
std::string Span(const std::string& from, const std::string& to) {
  return from == to ? from : from + "-" + to;
}

std::string GaugeText(const FrameView& first, const FrameView& last) {
  if (first.display == GaugeDisplay::None) return "no gauge";
  const char* how = first.display == GaugeDisplay::Number ? " (number)" : " (bar)";
  // The display kind is the same at both ends of a line, but the level is not part of SameState,
  // so either end may lack one; a range needs both.
  if (!first.gauge || !last.gauge) return std::string("gauge drawn, level not shown") + how;
  return "gauge " + Range(NumberText("%.1f", *first.gauge), NumberText("%.1f", *last.gauge)) + how;
}

// The order of the cases is the priority: being on foot or a passenger hides any force, and a
// force outranks a held control. The caller passes the first frame of a line, so rolling or
// standing describes its start; the other values shown hold for the whole line.
std::string StatusText(const FrameView& view, const TextStyle& style) {
  std::string status;
  if (view.place == sim::PlayerPlace::OnFoot) {
    status = "on foot";
  } else if (view.place == sim::PlayerPlace::Passenger) {
    status = "passenger";
  } else if (view.force) {
    status = Paint(style, kBoost, "BOOST");
  } else if (view.boostHeld) {
    status = "control held, no push";
  } else {
    status = view.speed > 0 ? "rolling" : "standing";
  }
  auto add = [&](const std::string& part) { status += " · " + part; };
  // Zero counts and empty names are left out, so an idle frame shows its status word alone.
  if (view.flames) add("flames " + std::to_string(view.flames));
  if (view.bursts) add("bursts " + std::to_string(view.bursts));
  if (view.puffs) add("puffs " + std::to_string(view.puffs) + "/frame");
  if (view.shakes) add("shakes " + std::to_string(view.shakes) + "/frame");
  if (!view.wave.empty()) add("loop " + view.wave);
  if (!view.hostSound.empty()) add("host sound " + view.hostSound);
  if (!view.heldKeys.empty()) {
    std::string keys;
    for (const std::string& key : view.heldKeys) keys += (keys.empty() ? "" : "+") + key;
    add("keys " + keys);
  }
  return status;
}

const char* EventColour(EventKind kind) {
  switch (kind) {
    case EventKind::Input:
      return kDim;
    case EventKind::Started:
      return kGreen;
    case EventKind::Stopped:
      return kRed;
    case EventKind::Sound:
      return kCyan;
    case EventKind::Message:
      return kYellow;
    default:
      return kMagenta;
  }
}

// The mark tells the kinds apart even when colour is off.
const char* EventMark(EventKind kind) {
  switch (kind) {
    case EventKind::Input:
      return ">";
    case EventKind::Started:
      return "+";
    case EventKind::Stopped:
      return "-";
    case EventKind::Sound:
      return "~";
    case EventKind::Message:
      return "!";
    default:
      return "#";
  }
}

void PrintLine(std::ostream& out, const std::vector<FrameView>& frames, const Line& line,
               const TextStyle& style) {
  const FrameView& first = frames[line.first];
  const FrameView& last = frames[line.last];
  const std::string time =
      Span(NumberText("%.2f", first.seconds), NumberText("%.2f", last.seconds)) + " s";
  // The singular is chosen by index, while the numbers printed are the frames' own.
  const std::string range = "frame" + std::string(line.first == line.last ? " " : "s ") +
                            Span(std::to_string(first.frame), std::to_string(last.frame));
  char head[96];
  // The padding is done before painting because the widths count bytes, and escape sequences would
  // use them up. Longer text pushes the rest of the line to the right instead of being cut at the
  // column.
  std::snprintf(head, sizeof head, "%-17s %-19s", time.c_str(), range.c_str());
  out << Paint(style, kDim, head) << " speed "
      << Range(NumberText("%.1f", first.speed), NumberText("%.1f", last.speed)) << " m/s  "
      << GaugeText(first, last) << "  " << StatusText(first, style) << '\n';
  for (const Event& event : first.events) {
    const std::string text = (line.repeating ? "every frame: " : "") + event.text;
    out << "      "
        << Paint(style, EventColour(event.kind), std::string(EventMark(event.kind)) + " " + text)
        << '\n';
  }
}

std::string ListOrNone(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text.empty() ? "none" : text;
}

// A long list shortened to its first items and the count.
std::vector<std::string> FirstFew(const std::vector<std::string>& items) {
  // Seven items give the first six and "… (7 in all)": the count is the total, not the remainder.
  constexpr std::size_t kShown = 6;
  if (items.size() <= kShown) return items;
  std::vector<std::string> shown(items.begin(), items.begin() + kShown);
  shown.push_back("… (" + std::to_string(items.size()) + " in all)");
  return shown;
}

}  // namespace

void PrintHeader(std::ostream& out, const Scenario& scenario, const DriveResult& result,
                 const TextStyle& style) {
  const std::string title = scenario.title.empty() ? scenario.file : scenario.title;
  out << Paint(style, kBold, "nitro-sim: " + title) << '\n'
      << Paint(style, kDim,
               "build " + result.buildName + ", episode " + std::to_string(scenario.episode) +
                   ", " + std::to_string(scenario.frames) + " frames of " +
                   std::to_string(scenario.frameMilliseconds) + " ms, car " +
                   scenario.vehicle.modelLabel)
      << '\n'
      << Paint(style, kDim,
               "loaded: " + std::to_string(result.settingsReadAtLoad) +
                   " settings read from ./nitro.ini, " +
                   (result.threadName.empty()
                        ? std::string("no script thread registered")
                        : "script thread \"" + result.threadName + "\" registered"))
      << "\n\n";
}

void PrintWarnings(std::ostream& out, const std::vector<SettingsWarning>& warnings,
                   const TextStyle& style) {
  for (const SettingsWarning& warning : warnings) {
    out << Paint(style, kYellow,
                 warning.place.file + ":" + std::to_string(warning.place.line) +
                     ": warning: " + warning.problem)
        << '\n';
  }
}

void PrintTimeline(std::ostream& out, const DriveResult& result, const TextStyle& style) {
  for (const Line& line : FoldFrames(result.frames)) PrintLine(out, result.frames, line, style);
  out << '\n';
}

void PrintSummary(std::ostream& out, const DriveResult& result, const TextStyle& style) {
  const Summary& summary = result.summary;
  // The mean length of a frame, used to turn boost frames into seconds. The check avoids dividing
  // by zero when the drive has no frames.
  const double frameSeconds = summary.frames ? summary.seconds / summary.frames : 0.0;
  auto row = [&](const char* label, const std::string& text) {
    // Two spaces and a label padded to 15 take 17 characters, so the labels below fit with their
    // terminator; a much longer one would be cut.
    char name[24];
    std::snprintf(name, sizeof name, "  %-15s", label);
    out << Paint(style, kBold, name) << text << '\n';
  };
  out << Paint(style, kBold, "Summary (" + result.buildName + ")") << '\n';
  row("frames", std::to_string(summary.frames) + ", " + NumberText("%.2f", summary.seconds) +
                    " s of game time");
  row("boost", std::to_string(summary.boostFrames) + " frames (" +
                   NumberText("%.2f", summary.boostFrames * frameSeconds) + " s) in " +
                   std::to_string(summary.boostPresses) + " push" +
                   (summary.boostPresses == 1 ? "" : "es") + ", top speed " +
                   NumberText("%.1f", summary.topSpeed) + " m/s");
  // The minimum and the end level are separate: a gauge seen earlier may be hidden in the last
  // frame.
  row("gauge", summary.gaugeMinimum
                   ? "minimum " + NumberText("%.1f", *summary.gaugeMinimum) + " (first at frame " +
                         std::to_string(summary.gaugeMinimumFrame) + "), at the end " +
                         (summary.gaugeEnd ? NumberText("%.1f", *summary.gaugeEnd)
                                           : std::string("not shown"))
                   : "never shown");
  // Only the messages are shortened; leaks and anomalies below are listed in full.
  row("messages", ListOrNone(FirstFew(summary.messages)));
  std::vector<std::string> running;
  for (const auto& [name, count] : summary.effectsRunning) {
    running.push_back(std::to_string(count) + " × " + name);
  }
  row("still running", ListOrNone(running));
  row("still loaded", ListOrNone(summary.stillLoaded));
  // Red is kept for an actual finding; "none" stays unpainted.
  row("leaks", summary.leaks.empty() ? "none" : Paint(style, kRed, ListOrNone(summary.leaks)));
  row("anomalies",
      summary.anomalies.empty() ? "none" : Paint(style, kRed, ListOrNone(summary.anomalies)));
}

}  // namespace simulator
