// nitro-check: explains a nitro.ini as the plug-in will read it, for one build, and warns about
// what the plug-in would silently cut or ignore. Exit status 0 when clean, 1 with warnings, 2
// when the file cannot be read.
#include <CLI/CLI.hpp>
#include <iostream>

#include "tools/settings_checker/launch.h"
#include "tools/settings_checker/report_output.h"

namespace {

constexpr int kUnreadable = 2;

int Check(int argc, char** argv, const std::string& defaultPath) {
  CLI::App app{"Explains a nitro.ini as the plug-in will read it."};
  std::string path = defaultPath;
  std::string buildName = "nitro";
  bool json = false;
  app.add_option("file", path, "the settings file")->capture_default_str();
  app.add_option("--build", buildName, "the plug-in build that will read it")
      ->check(CLI::IsMember({"nitro", "boostlegacy"}))
      ->capture_default_str();
  app.add_flag("--json", json, "print the report as JSON");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kUnreadable;
  }

  const checker::Build build =
      buildName == "nitro" ? checker::Build::Nitro : checker::Build::BoostLegacy;
  const auto report = checker::CheckSettingsFile(path, build);
  if (!report) {
    if (json) {
      std::cout << nlohmann::ordered_json{{"file", path},
                                          {"status", kUnreadable},
                                          {"error", "cannot read the file"}}
                       .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << "\n";
    } else {
      std::cerr << "nitro-check: cannot read " << path
                << " (without it the plug-in uses every default)\n";
    }
    return kUnreadable;
  }
  if (json) {
    // The file name comes from the command line and may be in any encoding.
    std::cout << checker::ReportJson(*report).dump(2, ' ', false,
                                                   nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
  } else {
    checker::PrintReport(*report, std::cout);
  }
  return checker::ExitStatus(*report);
}

}  // namespace

int main(int argc, char** argv) {
  const checker::Launch launch = checker::DetectLaunch();
  const int status = Check(argc, argv, launch.defaultPath);
  checker::HoldWindowOpen(launch);
  return status;
}
