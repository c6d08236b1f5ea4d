// What the browser page asks of the plug-in's code, one build per module: a scenario's settings
// and car, a settings file as the plug-in's reader sees it and edits of it in its own bytes, the
// settings checker's report of a file, the exhaust emitters the plug-in starts on a car, and a
// whole drive with the gauge's drawing in every frame. A request and its answer are JSON texts in
// the module's memory: the page writes the request where page_request points, then page_answer
// returns the answer's text. Files (settings, scenarios) sit in the module's folder, as bytes.
#include <algorithm>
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

// The effects a view shows at one point, the point in the view's two car coordinates: along the
// car (y) and across it (x from above, z from the right side).
Json ViewPoints(const std::vector<PlacedEffect>& effects, bool above) {
  std::vector<std::pair<std::pair<float, float>, std::vector<const PlacedEffect*>>> points;
  for (const PlacedEffect& effect : effects) {
    const std::pair<float, float> at{effect.offset.y, above ? effect.offset.x : effect.offset.z};
    auto same = std::find_if(points.begin(), points.end(),
                             [&](const auto& point) { return point.first == at; });
    if (same == points.end()) same = points.insert(points.end(), {at, {}});
    same->second.push_back(&effect);
  }
  Json list = Json::array();
  for (const auto& [at, shown] : points) {
    Json labels = Json::array();
    for (const PointLabel& label : PointLabels(shown)) {
      labels.push_back({{"text", label.text},
                        {"family", label.family ? Json(FamilyName(*label.family)) : Json()}});
    }
    list.push_back({{"along", at.first}, {"across", at.second}, {"labels", labels}});
  }
  return list;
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

Json WarningsJson(const std::vector<SettingsWarning>& warnings) {
  Json list = Json::array();
  for (const SettingsWarning& warning : warnings) {
    list.push_back({{"file", warning.place.file},
                    {"line", warning.place.line},
                    {"problem", warning.problem},
                    {"text", FormatPlace(warning.place) + ": " + warning.problem}});
  }
  return list;
}

// The warnings a drive prints (those nitro-sim would let it go on with), and those for which
// nitro-sim would refuse it; the page drives on as the plug-in reads the file.
std::pair<std::vector<SettingsWarning>, std::vector<SettingsWarning>> SplitRefusals(
    const std::vector<SettingsWarning>& findings) {
  std::pair<std::vector<SettingsWarning>, std::vector<SettingsWarning>> split;
  std::partition_copy(findings.begin(), findings.end(), std::back_inserter(split.first),
                      std::back_inserter(split.second),
                      [](const SettingsWarning& warning) { return !warning.stopsDrive; });
  return split;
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

// A settings file as the plug-in's reader sees it: its encoding, its text to edit, and the key
// lines of the asked sections with whether a lookup reaches them.
Json Layout(const std::string& bytes, const Json& asked) {
  const private_profile::FileLayout layout = private_profile::LayOut(bytes);
  std::vector<std::string> wanted;
  for (const Json& name : asked.value("sections", Json::array())) {
    std::string folded = name.get<std::string>();
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char letter) { return std::tolower(letter); });
    wanted.push_back(folded);
  }
  Json keys = Json::array();
  for (const private_profile::KeyLayout& key : layout.keys) {
    std::string section = Utf8(layout.sections[key.section].name);
    std::string folded = section;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char letter) { return std::tolower(letter); });
    if (std::find(wanted.begin(), wanted.end(), folded) == wanted.end()) continue;
    keys.push_back({{"line", key.line},
                    {"section", section},
                    {"key", Utf8(key.key)},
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
  std::ostringstream text;
  checker::PrintReport(report, text);
  return {{"report", checker::ReportJson(report)}, {"text", text.str()}};
}

Json Exhaust(const Json& asked) {
  const Scenario scenario = RequestedScenario(asked);
  const ExhaustEmitters emitters = ProbeExhausts(scenario, kBuild);
  const std::vector<PlacedEffect> ordered = ListingOrder(emitters.effects);
  Json effects = Json::array();
  for (const PlacedEffect& effect : ordered) {
    effects.push_back({{"name", effect.name},
                       {"family", FamilyName(effect.family)},
                       {"source", effect.source},
                       {"number", effect.number},
                       {"label", Label(effect)},
                       {"listing", Listing(effect)},
                       {"offset", Triple(effect.offset)},
                       {"rotation", Triple(effect.rotation)},
                       {"scale", effect.scale},
                       {"direction", Triple(EffectDirection(effect.rotation))}});
  }
  const sim::Box box = scenario.vehicle.bounds.value_or(sim::Box{});
  return {{"effects", effects},
          {"listing", ListingLines(emitters)},
          {"above", ViewPoints(ordered, true)},
          {"right", ViewPoints(ordered, false)},
          {"boosted", emitters.boosted},
          {"model", scenario.vehicle.modelLabel},
          {"box", {{"min", Triple(box.minimum)}, {"max", Triple(box.maximum)}}}};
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
  const auto [warnings, refusals] =
      SplitRefusals(InUtf8(SettingsFindings(scenario.settings, kBuild)));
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
          {"refusals", WarningsJson(refusals)},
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
