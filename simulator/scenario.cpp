// Reading scenario files: TOML through toml++, then every value checked for kind and range, and
// every key known, so that a typing mistake is an error at its line rather than a silent default.
#include "simulator/scenario.h"

#include <toml++/toml.h>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>

#include "simulator/key_names.h"
#include "simulator/scenario_files.h"

namespace simulator {
namespace {

// Turns scenario text into a Scenario, or throws a ScenarioError that names the place of the first
// problem found. LoadScenario fetches the file's text and passes it to ParseScenario, which parses
// the TOML and gives the document to ScenarioReader. That class walks the tables and fills the
// scenario, while Reader checks the kind and range of single values and raises the errors. The
// order of reading matters: the frame length and the drive length are needed to place segments and
// pictures, and the physics table must be known before a segment may use a throttle.
constexpr double kMaxSeconds = 3600.0;
constexpr double kMaxSpeed = 1000.0;  // m/s; far beyond any car, short of nonsense
constexpr double kMaxCameraDistance = 10000.0;
constexpr std::int64_t kMaxFrameMilliseconds = 1000;
constexpr std::int64_t kMaxExtra = 8;
// Held in 64 bits, like the values TOML integers are read into, so the whole unsigned 32-bit range
// can be compared without wrapping.
constexpr std::int64_t kMaxModelHash = 0xFFFFFFFF;
constexpr std::int64_t kMaxKeyCode = 0xFF;
constexpr double kMillisecondsPerSecond = 1000.0;

// Reads the parsed document of one file and reports problems at their lines.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Being [[noreturn]] lets the checks below read a value straight after a failed test has been
  // ruled out, and lets Place end without a return statement.
  [[noreturn]] void Fail(const toml::source_region& region, const std::string& problem) const {
    throw ScenarioError(
        {file_, static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)},
        problem);
  }
  [[noreturn]] void Fail(const toml::node& node, const std::string& problem) const {
    Fail(node.source(), problem);
  }

  // Stops at the first key outside `known` and reports it at the key's own position, not its
  // value's. A new scenario key must be added to the caller's list as well as read, or files that
  // use it are refused.
  void OnlyKeys(const toml::table& table, std::initializer_list<std::string_view> known,
                std::string_view where) const {
    for (auto&& [key, node] : table) {
      if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
      std::string list;
      for (std::string_view name : known) list += (list.empty() ? "" : ", ") + std::string(name);
      Fail(key.source(), "unknown key '" + std::string(key.str()) + "' in " + std::string(where) +
                             " (known: " + list + ")");
    }
  }

  // Whole numbers are accepted as well, so 3 reads as 3.0. Both limits are inclusive.
  double Number(const toml::node& node, std::string_view key, double minimum,
                double maximum) const {
    if (!node.is_number()) Fail(node, "'" + std::string(key) + "' must be a number");
    const double value = *node.value<double>();
    // TOML allows nan and inf. A nan would pass both range comparisons, since each is false for
    // it, so finiteness is tested separately.
    if (!std::isfinite(value) || value < minimum || value > maximum) {
      Fail(node, "'" + std::string(key) + "' must be from " + Format(minimum) + " to " +
                     Format(maximum) + ", not " + Format(value));
    }
    return value;
  }

  // Stricter than Number: 2.0 is refused because it is a floating-point value. Callers cast the
  // result to narrower types, so the limits they pass must fit the target type.
  std::int64_t Integer(const toml::node& node, std::string_view key, std::int64_t minimum,
                       std::int64_t maximum) const {
    if (!node.is_integer()) Fail(node, "'" + std::string(key) + "' must be a whole number");
    const std::int64_t value = *node.value<std::int64_t>();
    if (value < minimum || value > maximum) {
      Fail(node, "'" + std::string(key) + "' must be from " + std::to_string(minimum) + " to " +
                     std::to_string(maximum) + ", not " + std::to_string(value));
    }
    return value;
  }

  bool Bool(const toml::node& node, std::string_view key) const {
    if (!node.is_boolean()) Fail(node, "'" + std::string(key) + "' must be true or false");
    return *node.value<bool>();
  }

  std::string Text(const toml::node& node, std::string_view key) const {
    if (!node.is_string()) Fail(node, "'" + std::string(key) + "' must be a text in quotes");
    return *node.value<std::string>();
  }

  // The returned reference points into the parsed document and is valid only as long as that
  // document; the same holds for Table.
  const toml::array& Array(const toml::node& node, std::string_view key) const {
    if (!node.is_array()) Fail(node, "'" + std::string(key) + "' must be a list [ ... ]");
    return *node.as_array();
  }

  const toml::table& Table(const toml::node& node, std::string_view key) const {
    if (!node.is_table()) Fail(node, "'" + std::string(key) + "' must be a table");
    return *node.as_table();
  }

  const std::string& File() const { return file_; }

 private:
  // A stream prints limits briefly, 3600 as "3600", where std::to_string would give "3600.000000".
  static std::string Format(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  }

  std::string file_;
};

// Multi-line strings drop the line break right after the opening quotes: then the text starts
// one line below the quotes.
int FirstLineOfText(const toml::node& node, const std::string& text) {
  const auto breaks = std::count(text.begin(), text.end(), '\n');
  const auto& region = node.source();
  const bool droppedBreak = static_cast<long>(region.end.line - region.begin.line) > breaks;
  return static_cast<int>(region.begin.line) + (droppedBreak ? 1 : 0);
}

// Builds one Scenario from one document. Meant for a single Read: extras, segments and picture
// frames are appended to `scenario_`, so a second call would add them again.
class ScenarioReader {
 public:
  ScenarioReader(const toml::table& document, const std::string& file)
      : document_(document), reader_(file) {
    scenario_.file = file;
  }

  // Unknown top-level keys are refused before anything is read. ReadHeader must come before the
  // segments and pictures, which are checked against `scenario_.frames`, and ReadPhysics before
  // ReadSegments, which looks for `scenario_.physics`. An absent optional section leaves its part
  // of the scenario at its defaults.
  Scenario Read() {
    reader_.OnlyKeys(document_,
                     {"title", "build", "episode", "seconds", "frames", "frame_ms", "settings",
                      "settings_file", "vehicle", "physics", "from", "pictures"},
                     "the scenario");
    ReadHeader();
    ReadSettings();
    if (auto* vehicle = document_.get("vehicle")) ReadVehicle(reader_.Table(*vehicle, "vehicle"));
    if (auto* physics = document_.get("physics")) ReadPhysics(reader_.Table(*physics, "physics"));
    if (auto* from = document_.get("from")) ReadSegments(reader_.Array(*from, "from"));
    if (auto* pictures = document_.get("pictures")) {
      ReadPictures(reader_.Table(*pictures, "pictures"));
    }
    return scenario_;
  }

 private:
  void ReadHeader() {
    if (auto* title = document_.get("title")) scenario_.title = reader_.Text(*title, "title");
    if (auto* build = document_.get("build")) {
      const std::string name = reader_.Text(*build, "build");
      if (name != "nitro" && name != "boostlegacy") {
        reader_.Fail(*build, "'build' must be \"nitro\" or \"boostlegacy\", not \"" + name + "\"");
      }
      // Stays unset when the key is absent, which lets the caller choose a default.
      scenario_.build = name;
    }
    if (auto* episode = document_.get("episode")) {
      scenario_.episode =
          static_cast<std::int32_t>(reader_.Integer(*episode, "episode", INT32_MIN, INT32_MAX));
    }
    if (auto* frameMs = document_.get("frame_ms")) {
      scenario_.frameMilliseconds = static_cast<std::uint32_t>(
          reader_.Integer(*frameMs, "frame_ms", 1, kMaxFrameMilliseconds));
    }
    // Must follow `frame_ms`, because the length in seconds is divided by the frame length and the
    // limit on `frames` depends on it.
    ReadLength();
  }

  // Exactly one of the two keys must be present; the result is stored as a frame count either way.
  void ReadLength() {
    const toml::node* seconds = document_.get("seconds");
    const toml::node* frames = document_.get("frames");
    if (seconds && frames) reader_.Fail(*frames, "give either 'seconds' or 'frames', not both");
    if (seconds) {
      scenario_.frames = FrameAt(*seconds, reader_.Number(*seconds, "seconds", 0, kMaxSeconds));
    } else if (frames) {
      // The same time limit as for `seconds`, expressed in frames: at 16 ms a frame, 3600 * 1000 /
      // 16 allows 225000. The cast below drops any fraction.
      const double most = kMaxSeconds * kMillisecondsPerSecond / scenario_.frameMilliseconds;
      scenario_.frames =
          static_cast<std::uint64_t>(reader_.Integer(*frames, "frames", 1, std::int64_t(most)));
    } else {
      reader_.Fail(document_.source(), "the drive needs a length: 'seconds' or 'frames'");
    }
  }

  // The first frame whose game time has reached `seconds`; frame N runs at N frame lengths.
  std::uint64_t FrameAt(const toml::node& node, double seconds) const {
    // Rounds up: 0.1 s at 16 ms is 6.25 frame lengths, so frame 7, at 112 ms, is the first to have
    // reached it.
    const double frame = std::ceil(seconds * kMillisecondsPerSecond / scenario_.frameMilliseconds);
    // Bounds the count before the cast to an integer. 3,600,000 is the longest drive at 1 ms a
    // frame, and is itself accepted.
    if (frame > kMaxSeconds * kMillisecondsPerSecond) reader_.Fail(node, "time out of range");
    // Frames count from 1, so second 0 means frame 1.
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(frame));
  }

  // Settings are optional, and with neither key the defaults stay. Text and source file are stored
  // together, so a message about a setting can name the file it came from.
  void ReadSettings() {
    const toml::node* inline_text = document_.get("settings");
    const toml::node* file = document_.get("settings_file");
    if (inline_text && file) {
      reader_.Fail(*file, "give either 'settings' (the text) or 'settings_file', not both");
    }
    if (inline_text) {
      scenario_.settings.text = reader_.Text(*inline_text, "settings");
      scenario_.settings.file = reader_.File();
      // Inline text sits inside the scenario file, so its starting line is kept to turn a line of
      // the text into a line of that file.
      scenario_.settings.firstLine = FirstLineOfText(*inline_text, scenario_.settings.text);
    } else if (file) {
      const std::string path = PathBeside(reader_.File(), reader_.Text(*file, "settings_file"));
      std::optional<std::string> text = ReadRegularFile(path);
      // Reported at the `settings_file` entry, since that is the line the user has to change.
      if (!text) reader_.Fail(*file, "settings file " + path + " does not exist");
      scenario_.settings.text = std::move(*text);
      scenario_.settings.file = path;
    }
  }

  void ReadVehicle(const toml::table& table) {
    reader_.OnlyKeys(table, {"model", "extras", "bounds_min", "bounds_max"}, "[vehicle]");
    Vehicle& vehicle = scenario_.vehicle;
    if (auto* model = table.get("model")) {
      // The model may be a name, which is hashed, or the hash itself. Either way `modelLabel` gets
      // a readable form for titles.
      if (model->is_string()) {
        vehicle.modelLabel = *model->value<std::string>();
        vehicle.model = sim::ModelHashOfName(vehicle.modelLabel);
      } else {
        vehicle.model =
            static_cast<std::uint32_t>(reader_.Integer(*model, "model", 0, kMaxModelHash));
        char hex[16];
        // Padded to eight digits, so 255 becomes "0x000000FF"; that is 10 characters, well within
        // the buffer.
        std::snprintf(hex, sizeof hex, "0x%08X", vehicle.model);
        vehicle.modelLabel = hex;
      }
    }
    if (auto* extras = table.get("extras")) {
      for (const toml::node& extra : reader_.Array(*extras, "extras")) {
        vehicle.extras.push_back(
            static_cast<std::int32_t>(reader_.Integer(extra, "extras", 0, kMaxExtra)));
      }
    }
    const toml::node* minimum = table.get("bounds_min");
    const toml::node* maximum = table.get("bounds_max");
    // True when just one corner is given. The error then points at the corner that is present, as
    // the other has no position in the file.
    if ((minimum == nullptr) != (maximum == nullptr)) {
      reader_.Fail(minimum ? *minimum : *maximum, "give both 'bounds_min' and 'bounds_max'");
    }
    if (minimum)
      vehicle.bounds = sim::Box{Point(*minimum, "bounds_min"), Point(*maximum, "bounds_max")};
  }

  sim::Vec3 Point(const toml::node& node, std::string_view key) const {
    const toml::array& values = reader_.Array(node, key);
    // The length must be checked first, because the lambda below dereferences the elements without
    // testing for null.
    if (values.size() != 3) reader_.Fail(node, "'" + std::string(key) + "' must be [x, y, z]");
    constexpr double kFarthest = 100.0;
    auto coordinate = [&](std::size_t index) {
      return static_cast<float>(reader_.Number(*values.get(index), key, -kFarthest, kFarthest));
    };
    // Braced initialisers are evaluated left to right, so with several bad coordinates the error
    // is for the first one listed.
    return {coordinate(0), coordinate(1), coordinate(2)};
  }

  void ReadPhysics(const toml::table& table) {
    reader_.OnlyKeys(table, {"engine", "drag", "push"}, "[physics]");
    constexpr double kMost = 1000.0;
    Physics physics;
    if (auto* engine = table.get("engine"))
      physics.engine = reader_.Number(*engine, "engine", 0, kMost);
    if (auto* drag = table.get("drag")) physics.drag = reader_.Number(*drag, "drag", 0, kMost);
    if (auto* push = table.get("push")) physics.push = reader_.Number(*push, "push", 0, kMost);
    // Stored even when the table is empty: a bare [physics] keeps the default values but still
    // makes `throttle` legal in segments.
    scenario_.physics = physics;
  }

  void ReadSegments(const toml::array& entries) {
    for (const toml::node& entry : entries) {
      scenario_.segments.push_back(ReadSegment(reader_.Table(entry, "from")));
    }
    // Entries may be written in any order in the file. The sort is stable, so entries for the same
    // frame keep their file order.
    std::stable_sort(scenario_.segments.begin(), scenario_.segments.end(),
                     [](const Segment& a, const Segment& b) { return a.frame < b.frame; });
  }

  // A key that is absent leaves its field as Segment initialises it, so an entry states just what
  // it changes.
  Segment ReadSegment(const toml::table& table) {
    reader_.OnlyKeys(
        table,
        {"second", "frame", "speed", "throttle", "boost", "place", "hold", "release", "tap",
         "camera_distance", "widescreen", "scripts", "episode", "boost_blocked", "boost_ready"},
        "[[from]]");
    Segment segment;
    segment.line = static_cast<int>(table.source().begin.line);
    segment.frame = SegmentFrame(table);
    if (auto* speed = table.get("speed")) {
      segment.speed = static_cast<float>(reader_.Number(*speed, "speed", 0, kMaxSpeed));
    }
    if (auto* throttle = table.get("throttle")) {
      // Relies on ReadPhysics having run already; called earlier, it would refuse each throttle.
      if (!scenario_.physics) reader_.Fail(*throttle, "'throttle' needs a [physics] table");
      segment.throttle = reader_.Number(*throttle, "throttle", -1, 1);
    }
    if (auto* boost = table.get("boost")) segment.boost = reader_.Bool(*boost, "boost");
    if (auto* place = table.get("place")) segment.place = Place(*place);
    if (auto* hold = table.get("hold")) segment.keys.hold = Keys(*hold, "hold");
    if (auto* release = table.get("release")) segment.keys.release = Keys(*release, "release");
    if (auto* tap = table.get("tap")) segment.keys.tap = Keys(*tap, "tap");
    if (auto* distance = table.get("camera_distance")) {
      segment.cameraDistance =
          static_cast<float>(reader_.Number(*distance, "camera_distance", 0, kMaxCameraDistance));
    }
    if (auto* wide = table.get("widescreen"))
      segment.widescreen = reader_.Bool(*wide, "widescreen");
    if (auto* scripts = table.get("scripts")) {
      // Creates the list before filling it, so that `scripts = []` is an empty list and differs
      // from leaving the key out.
      segment.scripts.emplace();
      for (const toml::node& name : reader_.Array(*scripts, "scripts")) {
        segment.scripts->push_back(reader_.Text(name, "scripts"));
      }
    }
    if (auto* episode = table.get("episode")) {
      segment.episode =
          static_cast<std::int32_t>(reader_.Integer(*episode, "episode", INT32_MIN, INT32_MAX));
    }
    if (auto* blocked = table.get("boost_blocked")) {
      segment.boostBlocked = reader_.Bool(*blocked, "boost_blocked");
    }
    if (auto* ready = table.get("boost_ready"))
      segment.boostReady = reader_.Bool(*ready, "boost_ready");
    return segment;
  }

  // Each entry needs exactly one of `second` and `frame`. Seconds go through FrameAt, the same
  // rounding as the drive's length, so an entry at the drive's full time lands on its last frame
  // and is accepted.
  std::uint64_t SegmentFrame(const toml::table& table) const {
    const toml::node* second = table.get("second");
    const toml::node* frame = table.get("frame");
    if (second && frame) reader_.Fail(*frame, "give either 'second' or 'frame', not both");
    if (!second && !frame) reader_.Fail(table, "each [[from]] needs a 'second' or a 'frame'");
    const std::uint64_t at =
        second ? FrameAt(*second, reader_.Number(*second, "second", 0, kMaxSeconds))
               : static_cast<std::uint64_t>(reader_.Integer(*frame, "frame", 1, INT32_MAX));
    // Refused here rather than ignored, since an entry after the last frame would never take
    // effect.
    if (at > scenario_.frames) {
      reader_.Fail(second ? *second : *frame, "starts at frame " + std::to_string(at) +
                                                  ", after the drive's last frame " +
                                                  std::to_string(scenario_.frames));
    }
    return at;
  }

  // The names are matched exactly, including case.
  sim::PlayerPlace Place(const toml::node& node) const {
    const std::string name = reader_.Text(node, "place");
    if (name == "driving") return sim::PlayerPlace::Driving;
    if (name == "passenger") return sim::PlayerPlace::Passenger;
    if (name == "on_foot") return sim::PlayerPlace::OnFoot;
    reader_.Fail(node,
                 "'place' must be \"driving\", \"passenger\" or \"on_foot\", not \"" + name + "\"");
  }

  // A list may mix codes and names: "T" and 0x54 both give 84. Order and repeats are kept as
  // written. Anything that is not an integer goes through Text, so 1.5 is reported as not being a
  // text in quotes.
  std::vector<std::int32_t> Keys(const toml::node& node, std::string_view key) const {
    std::vector<std::int32_t> codes;
    for (const toml::node& entry : reader_.Array(node, key)) {
      if (entry.is_integer()) {
        codes.push_back(static_cast<std::int32_t>(reader_.Integer(entry, key, 1, kMaxKeyCode)));
        continue;
      }
      const std::string name = reader_.Text(entry, key);
      const auto code = KeyCodeOfName(name);
      if (!code) {
        reader_.Fail(entry, "unknown key name \"" + name +
                                "\" (use a letter, a digit, F1 to F24, a name such as "
                                "right_alt or right_ctrl, or a virtual-key code)");
      }
      codes.push_back(*code);
    }
    return codes;
  }

  // Both lists may be given together and are merged into one list of frames. Each frame must lie
  // within the drive, so the drive's length has to be known by now.
  void ReadPictures(const toml::table& table) {
    reader_.OnlyKeys(table, {"frames", "seconds"}, "[pictures]");
    if (auto* frames = table.get("frames")) {
      for (const toml::node& frame : reader_.Array(*frames, "frames")) {
        scenario_.pictureFrames.push_back(static_cast<std::uint64_t>(
            reader_.Integer(frame, "frames", 1, static_cast<std::int64_t>(scenario_.frames))));
      }
    }
    if (auto* seconds = table.get("seconds")) {
      for (const toml::node& second : reader_.Array(*seconds, "seconds")) {
        const std::uint64_t frame =
            FrameAt(second, reader_.Number(second, "seconds", 0, kMaxSeconds));
        if (frame > scenario_.frames) reader_.Fail(second, "after the drive's end");
        scenario_.pictureFrames.push_back(frame);
      }
    }
    std::sort(scenario_.pictureFrames.begin(), scenario_.pictureFrames.end());
    // std::unique removes only neighbouring repeats, hence the sort before it: 120, 5, 120 becomes
    // 5, 120. Each chosen frame is then listed once.
    scenario_.pictureFrames.erase(
        std::unique(scenario_.pictureFrames.begin(), scenario_.pictureFrames.end()),
        scenario_.pictureFrames.end());
  }

  // Not owned: the document must outlive this reader, as ParseScenario's local does.
  const toml::table& document_;
  Reader reader_;
  Scenario scenario_;
};

}  // namespace

// Leaves out a line or column that is not positive, so a problem with a whole file reads "a.toml"
// and one at a known spot "a.toml:12:3".
std::string FormatPlace(const SourcePlace& place) {
  std::string text = place.file;
  if (place.line > 0) text += ":" + std::to_string(place.line);
  if (place.column > 0) text += ":" + std::to_string(place.column);
  return text;
}

// The base class is initialised before `place_`, so the message is formatted before `place` is
// moved from.
ScenarioError::ScenarioError(SourcePlace place, const std::string& problem)
    : std::runtime_error(FormatPlace(place) + ": " + problem), place_(std::move(place)) {}

Scenario LoadScenario(const std::string& file) {
  std::optional<std::string> text = ReadRegularFile(file);
  if (!text) throw ScenarioError({file}, "cannot read the scenario file");
  return ParseScenario(*text, file);
}

// `file` is not opened here; it names the text in error messages and is what a settings file's
// path is resolved against.
Scenario ParseScenario(const std::string& text, const std::string& file) {
  toml::table document;
  try {
    document = toml::parse(text, file);
  } catch (const toml::parse_error& error) {
    // Syntax errors are rethrown as ScenarioError, so callers handle bad TOML and bad values in
    // the same way.
    throw ScenarioError({file, static_cast<int>(error.source().begin.line),
                         static_cast<int>(error.source().begin.column)},
                        std::string(error.description()));
  }
  return ScenarioReader(document, file).Read();
}

}  // namespace simulator
