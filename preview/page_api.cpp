// What the browser page asks of the plug-in's code, one build per module: a scenario's settings
// and car, a settings file as the plug-in's reader sees it and edits of it in its own bytes, the
// settings checker's report of a file, the exhaust emitters the plug-in starts on a car, and a
// whole drive with the gauge's drawing in every frame. A request and its answer are JSON texts in
// the module's memory: the page writes the request where page_request points, then page_answer
// returns the answer's text. Files (settings, scenarios) sit in the module's folder, as bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "effects/preset_table.h"
#include "preview/settings_edit.h"
#include "simulator/builtin_scenario.h"
#include "simulator/drive.h"
#include "simulator/exhaust_list.h"
#include "simulator/exhaust_probe.h"
#include "simulator/exhaust_views.h"
#include "simulator/gauge_shapes.h"
#include "simulator/scenario.h"
#include "simulator/scenario_files.h"
#include "simulator/settings_gate.h"
#include "simulator/timeline.h"
#include "standin/private_profile.h"
#include "tools/nitro-check/settings_output.h"
#include "tools/nitro-check/settings_check.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace simulator;

constexpr sim::Build kBuild = NITRO_LEGACY_BUILD ? sim::Build::BoostLegacy : sim::Build::Nitro;
constexpr checker::Build kCheckerBuild =
    NITRO_LEGACY_BUILD ? checker::Build::BoostLegacy : checker::Build::Nitro;

std::string request;
std::string answer;

Json Triple(const sim::Vec3& value) {
  return Json::array({value.x, value.y, value.z});
}

// A bar of a round length in metres under a view: the longest of these that takes at most a
// third of the view's width.
Json ScaleBar(const ExhaustView& view) {
  double metres = 0.25;
  for (const double length : {0.5, 1.0, 2.0}) {
    if (length * view.Scale() <= view.Width() / 3) metres = length;
  }
  return {{"metres", metres}, {"length", metres * view.Scale()}};
}

// Each effect's point and arrow or ring, flames last, on top of what shares their place.
Json MarksJson(const ExhaustView& view, const std::vector<PlacedEffect>& effects) {
  Json marks = Json::array();
  for (auto effect = effects.rbegin(); effect != effects.rend(); ++effect) {
    const EmitterMark mark = view.Mark(*effect);
    marks.push_back({{"family", FamilyName(effect->family)},
                     {"x", mark.x},
                     {"y", mark.y},
                     {"dx", mark.dx},
                     {"dy", mark.dy},
                     {"ring", mark.ring}});
  }
  return marks;
}

// The points with the car coordinates they stand for (along it, and across it: x from above, z
// from the side) and their labels; a point drawn for a custom slot's emitter says which.
Json PointsJson(const ExhaustView& view, const std::vector<PlacedEffect>& effects) {
  const bool above = view.ViewSide() == ExhaustView::Side::Above;
  Json points = Json::array();
  for (const ViewPoint& point : view.Points(effects)) {
    const sim::Vec3& offset = point.effects.front()->offset;
    Json labels = Json::array();
    for (const PointLabel& label : PointLabels(point.effects)) labels.push_back(label.text);
    const auto fromSlot =
        std::find_if(point.effects.begin(), point.effects.end(),
                     [](const PlacedEffect* effect) { return effect->slot != 0; });
    const Json emitter = fromSlot == point.effects.end()
                             ? Json()
                             : Json{{"slot", (*fromSlot)->slot}, {"number", (*fromSlot)->number}};
    points.push_back({{"x", point.x},
                      {"y", point.y},
                      {"along", offset.y},
                      {"across", above ? offset.x : offset.z},
                      {"labels", labels},
                      {"emitter", emitter}});
  }
  return points;
}

Json LabelsJson(const ExhaustView& view, const std::vector<PlacedEffect>& effects) {
  Json labels = Json::array();
  for (const PlacedLabel& label : view.PlaceLabels(effects)) {
    labels.push_back(
        {{"pointX", label.pointX},
         {"pointY", label.pointY},
         {"textX", label.textX},
         {"textY", label.textY},
         {"rear", label.rear},
         {"text", label.line.text},
         {"family", label.line.family ? Json(FamilyName(*label.line.family)) : Json()}});
  }
  return labels;
}

// A view as the page draws it, in pixels with the car region's corner at (0, 0): the region,
// the car's box, the effects' marks, the points, the labels placed beside the view, the scale
// bar, and the mapping from a pixel back to the car's coordinates, for dragging.
Json ViewJson(const ExhaustView& view, const sim::Box& box,
              const std::vector<PlacedEffect>& effects) {
  return {{"width", view.Width()},
          {"height", view.Height()},
          {"box",
           {{"x", view.X(box.minimum)},
            {"y", std::min(view.Y(box.minimum), view.Y(box.maximum))},
            {"width", view.X(box.maximum) - view.X(box.minimum)},
            {"height", std::fabs(view.Y(box.maximum) - view.Y(box.minimum))}}},
          {"marks", MarksJson(view, effects)},
          {"points", PointsJson(view, effects)},
          {"labels", LabelsJson(view, effects)},
          {"scaleBar", ScaleBar(view)},
          {"toCar",
           {{"along", {view.AlongAt(0), view.AlongAt(1) - view.AlongAt(0)}},
            {"across", {view.AcrossAt(0), view.AcrossAt(1) - view.AcrossAt(0)}}}}};
}

// The region the views show: the one the page keeps while a point is dragged, so the drawing
// does not move under the pointer, else the box's and the emitters'.
ViewExtent ViewRegion(const Json& asked, const sim::Box& box,
                      const std::vector<PlacedEffect>& effects) {
  if (!asked.contains("extent")) return ExtentOf(box, effects);
  const auto vector = [](const Json& triple) {
    return sim::Vec3{triple.at(0).get<float>(), triple.at(1).get<float>(),
                     triple.at(2).get<float>()};
  };
  return {vector(asked.at("extent").at("low")), vector(asked.at("extent").at("high"))};
}

// The request's scenario text, or the built-in sample drive.
Scenario RequestedScenario(const Json& asked) {
  if (!asked.contains("scenario")) {
    return ParseScenario(std::string(kBuiltinScenarioText), "limit_boost.toml");
  }
  return ParseScenario(asked.at("scenario").get<std::string>(),
                       asked.at("file").get<std::string>());
}

// The request's scenario driven by the page's car: its model, extras and box, its build and
// episode, and the settings the page edits, all from the car scenario the page writes.
Scenario ScenarioWithCar(const Json& asked) {
  Scenario scenario = RequestedScenario(asked);
  if (!asked.contains("car")) return scenario;
  const Scenario car = ParseScenario(asked.at("car").get<std::string>(), "car.toml");
  scenario.vehicle = car.vehicle;
  scenario.build = car.build;
  scenario.episode = car.episode;
  scenario.settings = car.settings;
  return scenario;
}

std::string FileBytes(const Json& asked) {
  const std::string path = asked.at("path").get<std::string>();
  std::optional<std::string> bytes = ReadRegularFile(path);
  if (!bytes) throw std::runtime_error("the page has no file " + path);
  return *std::move(bytes);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

std::string Utf8(std::u16string_view text) {
  return private_profile::EncodeText(text, private_profile::Encoding::Utf8);
}

// The checker's words hold names from the file in the ANSI code page; the page shows UTF-8.
std::vector<SettingsWarning> InUtf8(std::vector<SettingsWarning> warnings) {
  for (SettingsWarning& warning : warnings)
    warning.problem = private_profile::AnsiToUtf8(warning.problem);
  return warnings;
}

// The warnings a drive prints: those nitro-sim would let it go on with. Those for which it would
// refuse the drive are said in one refusal message; the page drives on as the plug-in reads the
// file.
std::vector<SettingsWarning> DriveWarnings(const std::vector<SettingsWarning>& findings) {
  std::vector<SettingsWarning> warnings;
  std::copy_if(findings.begin(), findings.end(), std::back_inserter(warnings),
               [](const SettingsWarning& warning) { return !warning.stopsDrive; });
  return warnings;
}

const char* EncodingName(private_profile::Encoding encoding) {
  switch (encoding) {
    case private_profile::Encoding::Utf8:
      return "UTF-8";
    case private_profile::Encoding::Utf16LittleEndian:
      return "UTF-16LE";
    case private_profile::Encoding::Utf16BigEndian:
      return "UTF-16BE";
    case private_profile::Encoding::Ansi:
      break;
  }
  return "ANSI";
}

// How the file's lines end: "CRLF", "LF", "CR", "mixed", or "none" for a single line.
std::string LineEndsOf(const std::string& bytes, const private_profile::FileLayout& layout) {
  std::string seen;
  for (const private_profile::LineLayout& line : layout.lines) {
    if (line.end.end == line.end.begin) continue;
    const std::string_view end(bytes.data() + line.end.begin, line.end.end - line.end.begin);
    const bool utf16 = layout.encoding == private_profile::Encoding::Utf16LittleEndian ||
                       layout.encoding == private_profile::Encoding::Utf16BigEndian;
    const std::size_t units = utf16 ? end.size() / 2 : end.size();
    const bool carriageReturn = end.find('\r') != std::string_view::npos;
    const std::string kind = units == 2 ? "CRLF" : carriageReturn ? "CR" : "LF";
    if (!seen.empty() && seen != kind) return "mixed";
    seen = kind;
  }
  return seen.empty() ? "none" : seen;
}

// The first of `names` that the reader takes for `name` (names fold as the reader folds them), or
// null.
Json AskedNameFor(const std::string& name, const Json& names) {
  const std::string folded = private_profile::FoldedName(name);
  for (const Json& asked : names) {
    if (private_profile::FoldedName(asked.get<std::string>()) == folded) return asked;
  }
  return nullptr;
}

// A settings file as the plug-in's reader sees it: its encoding, its text to edit, and the key
// lines of the asked sections with whether a lookup reaches them. Each key names the asked
// section and the asked field it is, so the page matches names without folding them itself.
Json Layout(const std::string& bytes, const Json& asked) {
  const private_profile::FileLayout layout = private_profile::LayOut(bytes);
  const Json sections = asked.value("sections", Json::array());
  const Json fields = asked.value("fields", Json::array());
  Json keys = Json::array();
  for (const private_profile::KeyLayout& key : layout.keys) {
    const Json section = AskedNameFor(Utf8(layout.sections[key.section].name), sections);
    if (section.is_null()) continue;
    const std::string name = Utf8(key.key);
    keys.push_back({{"line", key.line},
                    {"section", section},
                    {"key", name},
                    {"field", AskedNameFor(name, fields)},
                    {"value", key.value ? Json(Utf8(*key.value)) : Json()},
                    {"read", key.read}});
  }
  return {{"encoding", EncodingName(layout.encoding)},
          {"lineEnds", LineEndsOf(bytes, layout)},
          {"bytes", bytes.size()},
          {"lineCount", layout.lines.size()},
          {"text", Utf8(preview::EditedText(layout))},
          {"keys", keys}};
}

// The section as a file of its own, written to the folder for the page to save.
Json Section(const Json& asked) {
  const std::string file =
      preview::SectionFile(FileBytes(asked), asked.at("section").get<std::string>());
  WriteFileBytes(asked.at("out").get<std::string>(), file);
  return {{"text", Utf8(preview::EditedText(private_profile::LayOut(file)))}};
}

Json Read(const Json& asked) {
  return Layout(FileBytes(asked), asked);
}

// An edit of the file in the folder, made in its bytes; the answer is the edited file's layout.
// setValue sets keys of one section ("values": [{"key", "value"}]); replaceText replaces a
// stretch of the edited text.
Json Edit(const Json& asked) {
  std::string bytes = FileBytes(asked);
  const auto text = [](const Json& value) {
    return private_profile::DecodeUtf8Text(value.get<std::string>());
  };
  if (asked.at("request") == "setValue") {
    const std::string section = asked.at("section").get<std::string>();
    for (const Json& set : asked.at("values")) {
      bytes = preview::WithValue(bytes, section, set.at("key").get<std::string>(),
                                 text(set.at("value")));
    }
  } else {
    bytes = preview::WithTextReplaced(bytes, asked.at("from").get<std::size_t>(),
                                      asked.at("to").get<std::size_t>(), text(asked.at("text")));
  }
  WriteFileBytes(asked.at("path").get<std::string>(), bytes);
  return Layout(bytes, asked);
}

Json Describe(const Json& asked) {
  const Scenario scenario = RequestedScenario(asked);
  Json vehicle = {{"model", scenario.vehicle.modelLabel}, {"extras", scenario.vehicle.extras}};
  if (scenario.vehicle.bounds) {
    vehicle["boundsMin"] = Triple(scenario.vehicle.bounds->minimum);
    vehicle["boundsMax"] = Triple(scenario.vehicle.bounds->maximum);
  }
  Json presetModels = Json::array();
  for (const EmitterPreset& row : PresetTable) {
    char hash[16];
    std::snprintf(hash, sizeof hash, "0x%08X", row.model);
    if (presetModels.empty() || presetModels.back() != hash) presetModels.push_back(hash);
  }
  // The settings as bytes, in the folder: a file's bytes need not be UTF-8, which JSON is.
  WriteFileBytes(asked.at("out").get<std::string>(), scenario.settings.text);
  const bool ownFile = scenario.settings.file != scenario.file;
  return {{"title", scenario.title},
          {"build", scenario.build ? Json(*scenario.build) : Json()},
          {"episode", scenario.episode},
          {"settingsName", ownFile ? scenario.settings.file : "nitro.ini"},
          {"vehicle", vehicle},
          {"presetModels", presetModels}};
}

Json Check(const Json& asked) {
  const checker::CheckReport report = checker::CheckSettingsText(
      asked.at("file").get<std::string>(), FileBytes(asked), kCheckerBuild);
  return {{"report", checker::ReportJson(report)}};
}

// The emitters the plug-in starts on the car, as both views draw them and the list says them,
// and the custom slot whose emitters it used, if any.
Json Exhaust(const Json& asked) {
  const Scenario scenario = RequestedScenario(asked);
  const ExhaustEmitters emitters = ProbeExhausts(scenario, kBuild);
  const std::vector<PlacedEffect> ordered = ListingOrder(emitters.effects);
  Json families = Json::array();
  for (const PlacedEffect& effect : ordered) families.push_back(FamilyName(effect.family));
  const auto fromSlot = std::find_if(ordered.begin(), ordered.end(),
                                     [](const PlacedEffect& effect) { return effect.slot != 0; });
  const sim::Box box = scenario.vehicle.bounds.value_or(sim::Box{});
  const ViewExtent extent = ViewRegion(asked, box, ordered);
  const double scale = ViewScale(extent);
  return {
      {"listing", ListingLines(emitters)},
      {"families", families},
      {"slot", fromSlot == ordered.end() ? Json() : Json(fromSlot->slot)},
      {"extent", {{"low", Triple(extent.low)}, {"high", Triple(extent.high)}}},
      {"above", ViewJson(ExhaustView(ExhaustView::Side::Above, extent, scale, 0, 0), box, ordered)},
      {"right",
       ViewJson(ExhaustView(ExhaustView::Side::Right, extent, scale, 0, 0), box, ordered)}};
}

Json GaugeJson(const DrawnFrame& drawn) {
  static const char* const kKinds[] = {"sprite", "outline", "fill", "rect", "number"};
  Json shapes = Json::array();
  for (const GaugeShape& shape : GaugeShapes(drawn)) {
    shapes.push_back({{"kind", kKinds[static_cast<int>(shape.kind)]},
                      {"x", shape.x},
                      {"y", shape.y},
                      {"width", shape.width},
                      {"height", shape.height},
                      {"colour", {shape.red, shape.green, shape.blue, shape.alpha}},
                      {"window", {shape.windowTop, shape.windowBottom}},
                      {"textScale", shape.textScale},
                      {"text", shape.text},
                      {"note", shape.note}});
  }
  return {{"widescreen", drawn.widescreen}, {"shapes", shapes}};
}

Json FrameJson(const FrameView& view, const DrawnFrame& drawn) {
  Json events = Json::array();
  for (const Event& event : view.events) events.push_back(event.text);
  return {{"frame", view.frame},
          {"seconds", view.seconds},
          {"speed", view.speed},
          {"force", view.force ? Json(*view.force) : Json(nullptr)},
          {"boostHeld", view.boostHeld},
          {"display", view.display == GaugeDisplay::Bar      ? "bar"
                      : view.display == GaugeDisplay::Number ? "number"
                                                             : "none"},
          {"gauge", view.gauge ? Json(*view.gauge) : Json(nullptr)},
          {"flames", view.flames},
          {"bursts", view.bursts},
          {"puffs", view.puffs},
          {"events", events},
          {"drawn", GaugeJson(drawn)}};
}

Json Drive(const Json& asked) {
  const Scenario scenario = ScenarioWithCar(asked);
  const std::string build(sim::BuildName(kBuild));
  const std::vector<SettingsWarning> findings = InUtf8(SettingsFindings(scenario.settings, kBuild));
  const std::vector<SettingsWarning> warnings = DriveWarnings(findings);
  // Every frame's drawing is kept, for the gauge as the host draws it at any frame.
  Scenario everyFrameDrawn = scenario;
  everyFrameDrawn.pictureFrames.clear();
  for (std::uint64_t frame = 1; frame <= scenario.frames; ++frame) {
    everyFrameDrawn.pictureFrames.push_back(frame);
  }
  const DriveResult result = RunDrive(everyFrameDrawn, {kBuild, false, nullptr});
  std::ostringstream text;
  const TextStyle plain{false};
  PrintWarnings(text, warnings, plain);
  PrintHeader(text, scenario, result, plain);
  PrintTimeline(text, result, plain);
  PrintSummary(text, result, plain);
  Json frames = Json::array();
  for (std::size_t index = 0; index < result.frames.size(); ++index) {
    frames.push_back(FrameJson(result.frames[index], result.drawn.at(index)));
  }
  return {{"build", build},
          {"title", scenario.title},
          {"text", text.str()},
          {"refusal", RefusalMessage(findings)},
          {"frames", frames}};
}

Json Answer(const Json& asked) {
  const std::string kind = asked.at("request").get<std::string>();
  if (kind == "describe") return Describe(asked);
  if (kind == "check") return Check(asked);
  if (kind == "read") return Read(asked);
  if (kind == "section") return Section(asked);
  if (kind == "setValue" || kind == "replaceText") return Edit(asked);
  if (kind == "exhaust") return Exhaust(asked);
  if (kind == "drive") return Drive(asked);
  throw std::invalid_argument("unknown request " + kind);
}

}  // namespace

extern "C" {

__attribute__((export_name("page_request"))) char* PageRequest(std::size_t size) {
  request.resize(size);
  return request.data();
}

__attribute__((export_name("page_answer"))) const char* PageAnswer() {
  // Text the plug-in passed on from a settings file (an effect's or a sound's name) can be in
  // the ANSI code page: shown with U+FFFD rather than stopping the answer.
  answer = Answer(Json::parse(request)).dump(-1, ' ', false, Json::error_handler_t::replace);
  return answer.c_str();
}

__attribute__((export_name("page_answer_size"))) std::size_t PageAnswerSize() {
  return answer.size();
}

}  // extern "C"
