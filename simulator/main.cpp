// nitro-sim: runs the plug-in on the simulated host through a scenario and shows what the
// player would see and hear. Exit status 0 when the drive ran, 1 when it could not run (no
// plug-in library, unwritable output), 2 for a bad scenario or settings file.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "simulator/builtin_scenario.h"
#include "simulator/canvas.h"
#include "simulator/chart.h"
#include "simulator/drive.h"
#include "simulator/exhaust_list.h"
#include "simulator/exhaust_picture.h"
#include "simulator/exhaust_probe.h"
#include "simulator/gauge_picture.h"
#include "simulator/scenario.h"
#include "simulator/settings_gate.h"
#include "simulator/timeline.h"
#include "simulator/trace_json.h"

namespace {

constexpr int kCannotRun = 1;
constexpr int kBadInput = 2;

struct Options {
  std::string scenario;
  std::string build;
  std::string out;
  std::string trace;
  bool quiet = false;
};

namespace fs = std::filesystem;
using namespace simulator;

Scenario ReadScenario(const Options& options) {
  if (options.scenario.empty()) {
    return ParseScenario(std::string(kBuiltinScenarioText), fs::path(kBuiltinScenarioPath));
  }
  return LoadScenario(fs::absolute(options.scenario));
}

sim::Build ChooseBuild(const Options& options, const Scenario& scenario) {
  const std::string name =
      !options.build.empty() ? options.build : scenario.build.value_or("nitro");
  return name == "boostlegacy" ? sim::Build::BoostLegacy : sim::Build::Nitro;
}

// The trace file is opened before the drive, so a bad path fails before anything runs.
std::ofstream OpenTrace(const fs::path& path) {
  std::ofstream file(path, std::ios::trunc);
  if (!file) throw std::runtime_error("cannot write the trace file " + path.string());
  return file;
}

std::string ExhaustTitle(const Scenario& scenario, const std::string& buildName) {
  std::string title = "Exhaust emitters of ";
  title += scenario.vehicle.modelLabel + ", episode " + std::to_string(scenario.episode);
  std::string extras;
  for (std::int32_t extra : scenario.vehicle.extras) {
    if (!extras.empty()) extras += ", ";
    extras += std::to_string(extra);
  }
  title += extras.empty() ? ", no extras" : ", extras " + extras;
  return title + " (" + buildName + ")";
}

// The exhaust picture's list as text, for tools and for comparing with the browser page.
void WriteExhaustList(const ExhaustEmitters& emitters, const fs::path& path) {
  std::ofstream file(path, std::ios::trunc);
  for (const std::string& line : ListingLines(emitters)) file << line << '\n';
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// The gauge pictures need each chosen frame on both screen shapes: the drive is played a second
// time with the other shape. The exhaust picture comes from a short drive of its own.
void WritePictures(const Scenario& scenario, const DriveResult& result, sim::Build build,
                   const fs::path& folder, bool quiet) {
  std::vector<std::string> written;
  const std::string title =
      (scenario.title.empty() ? scenario.file : scenario.title) + " (" + result.buildName + ")";
  WriteChart(result, title, folder / "chart");
  written.push_back("chart");
  if (!scenario.pictureFrames.empty()) {
    const DriveResult mirror = RunDrive(scenario, {build, true, nullptr});
    for (std::size_t index = 0; index < result.drawn.size(); ++index) {
      const DrawnFrame& played = result.drawn[index];
      const DrawnFrame& flipped = mirror.drawn.at(index);
      written.push_back("gauge-frame-");
      written.back() += std::to_string(played.frame);
      WriteGaugePicture(played.widescreen ? flipped : played, played.widescreen ? played : flipped,
                        folder / written.back());
    }
  }
  const ExhaustEmitters emitters = ProbeExhausts(scenario, build);
  WriteExhaustPicture(emitters, scenario.vehicle.bounds.value_or(sim::Box{}),
                      ExhaustTitle(scenario, result.buildName), folder / "exhaust");
  WriteExhaustList(emitters, folder / "exhaust.txt");
  written.push_back("exhaust");
  if (quiet) return;
  std::cout << "\nPictures (each as .svg and .png) in " << folder.string() << ":\n ";
  for (const std::string& stem : written) std::cout << ' ' << stem;
  std::cout << '\n';
}

int Run(const Options& options) {
  const Scenario scenario = ReadScenario(options);
  const sim::Build build = ChooseBuild(options, scenario);
  const std::vector<SettingsWarning> warnings = CheckSettings(scenario.settings, build);
  // The simulated host works in a folder of its own: every path is made absolute first.
  const fs::path out = options.out.empty() ? fs::path() : fs::absolute(options.out);
  if (!out.empty()) fs::create_directories(out);
  std::ofstream trace;
  if (!options.trace.empty()) trace = OpenTrace(fs::absolute(options.trace));

  DriveOptions drive{build, false, nullptr};
  if (trace.is_open()) {
    drive.traceSink = [&trace](const sim::TraceCall& call) { trace << TraceLine(call) << '\n'; };
  }
  const DriveResult result = RunDrive(scenario, drive);

  const TextStyle style{isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr};
  PrintWarnings(std::cerr, warnings, style);
  if (!options.quiet) {
    PrintHeader(std::cout, scenario, result, style);
    PrintTimeline(std::cout, result, style);
  }
  PrintSummary(std::cout, result, style);
  if (!out.empty()) {
    WritePictures(scenario, result, build, out, options.quiet);
    ReleasePictureCaches();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{
      "Runs the nitro plug-in on the simulated game host through a scenario and shows what the "
      "player would see and hear: a timeline, a summary, and on request the full call trace, a "
      "chart, gauge pictures and the exhaust picture. Without a scenario it runs the built-in "
      "sample drive.",
      "nitro-sim"};
  app.footer("Exit status: 0 the drive ran, 1 it could not run, 2 bad scenario or settings.");
  app.add_option("--scenario,-s", options.scenario, "scenario file (TOML)");
  app.add_option("--build,-b", options.build, "plug-in build (default: the scenario's, or nitro)")
      ->check(CLI::IsMember({"nitro", "boostlegacy"}));
  app.add_option("--out,-o", options.out,
                 "folder for the chart, the gauge pictures and the exhaust picture");
  app.add_option("--trace,-t", options.trace, "write every native call here as JSON Lines");
  app.add_flag("--quiet,-q", options.quiet, "print only the summary");
  CLI11_PARSE(app, argc, argv);

  try {
    return Run(options);
  } catch (const ScenarioError& error) {
    std::cerr << "nitro-sim: error: " << error.what() << '\n';
    return kBadInput;
  } catch (const std::exception& error) {
    std::cerr << "nitro-sim: error: " << error.what() << '\n';
    return kCannotRun;
  }
}
