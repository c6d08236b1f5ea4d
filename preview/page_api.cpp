// What the browser page asks of the plug-in's code, one build per module: a scenario's settings
// and car, the settings checker's report of a text, the exhaust emitters the plug-in starts on a
// scenario's car, and a whole drive with the gauge's drawing in every frame. A request and its
// answer are JSON texts in the module's memory: the page writes the request where page_request
// points, then page_answer returns the answer's text.
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "effects/preset_table.h"
#include "simulator/builtin_scenario.h"
#include "simulator/drive.h"
#include "simulator/exhaust_list.h"
#include "simulator/exhaust_probe.h"
#include "simulator/gauge_shapes.h"
#include "simulator/scenario.h"
#include "simulator/settings_gate.h"
#include "simulator/timeline.h"
#include "tools/settings_checker/report_output.h"
#include "tools/settings_checker/settings_check.h"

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

// What the page shows of a scenario before anything runs: its settings, its car, its game; and
// the models of the preset table, to choose from.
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
  return {{"title", scenario.title},     {"build", scenario.build.value_or("nitro")},
          {"episode", scenario.episode}, {"settings", scenario.settings.text},
          {"vehicle", vehicle},          {"presetModels", presetModels}};
}

Json Check(const Json& asked) {
  const checker::CheckReport report = checker::CheckSettingsText(
      asked.at("file").get<std::string>(), asked.at("settings").get<std::string>(), kCheckerBuild);
  std::ostringstream text;
  checker::PrintReport(report, text);
  return {{"report", checker::ReportJson(report)}, {"text", text.str()}};
}

Json Exhaust(const Json& asked) {
  const Scenario scenario = RequestedScenario(asked);
  const std::vector<SettingsWarning> warnings = CheckSettings(scenario.settings, kBuild);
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
          {"box", {{"min", Triple(box.minimum)}, {"max", Triple(box.maximum)}}},
          {"warnings", WarningsJson(warnings)}};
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
  const Scenario scenario = RequestedScenario(asked);
  const std::string build = scenario.build.value_or("nitro");
  if (build != sim::BuildName(kBuild)) return {{"build", build}};  // the other module's work
  const std::vector<SettingsWarning> warnings = CheckSettings(scenario.settings, kBuild);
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
          {"warnings", WarningsJson(warnings)},
          {"frames", frames}};
}

Json Answer(const Json& asked) {
  const std::string kind = asked.at("request").get<std::string>();
  if (kind == "describe") return Describe(asked);
  if (kind == "check") return Check(asked);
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
  answer = Answer(Json::parse(request)).dump();
  return answer.c_str();
}

__attribute__((export_name("page_answer_size"))) std::size_t PageAnswerSize() {
  return answer.size();
}

}  // extern "C"
