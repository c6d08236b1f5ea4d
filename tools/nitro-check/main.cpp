// nitro-check: explains a nitro.ini as the plug-in will read it, for one build, and warns about
// what the plug-in would silently cut or ignore. Given a game's folder (or double-clicked in one)
// it first reports the installation there: the plug-ins, whether each will load, the loader and
// the files read from the game's folder; given a folder with no game, it looks in the folder above
// and otherwise says where to put it. Exit status 0 when clean, 1 with warnings, 2 when the file
// cannot be read, the plug-in cannot load or no game was found.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "tools/nitro-check/installation_output.h"
#include "tools/nitro-check/launch.h"
#include "tools/nitro-check/settings_check_file.h"
#include "tools/nitro-check/settings_output.h"
#include "tools/nitro-check/utf8_path.h"

namespace {

constexpr int kUnreadable = 2;

// Both reports print with this; the file name comes from the command line and may be in any
// encoding.
std::string Dumped(const nlohmann::ordered_json& json) {
  return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json UnreadableJson(const std::string& path) {
  return {{"file", path}, {"status", kUnreadable}, {"error", "cannot read the file"}};
}

void SayUnreadable(const std::string& path) {
  std::cerr << "nitro-check: cannot read " << path
            << " (without it the plug-in uses every default)\n";
}

int CheckSettings(const std::string& path, checker::Build build, bool json) {
  const auto report = checker::CheckSettingsFile(checker::PathFromUtf8(path), build);
  if (!report) {
    if (json) {
      std::cout << Dumped(UnreadableJson(path)) << "\n";
    } else {
      SayUnreadable(path);
    }
    return kUnreadable;
  }
  if (json) {
    std::cout << Dumped(checker::ReportJson(*report)) << "\n";
  } else {
    checker::PrintReport(*report, std::cout);
  }
  return checker::ExitStatus(*report);
}

// The installation, then the game folder's nitro.ini as the installed build reads it.
int CheckFolder(const std::string& folder, checker::Build build, bool json) {
  const checker::InstallationReport installation =
      checker::CheckInstallation(checker::PathFromUtf8(folder), folder);
  int status = checker::ExitStatus(installation);
  std::optional<checker::CheckReport> settings;
  if (installation.settingsFile) {
    settings = checker::CheckSettingsFile(*installation.settingsFile,
                                          installation.installed.value_or(build));
    if (settings) settings->file = "nitro.ini";
  }
  // A nitro.ini that is there but cannot be read leaves the plug-in with every default.
  const bool unreadable = installation.settingsFile && !settings;
  if (settings) status = std::max(status, checker::ExitStatus(*settings));
  if (unreadable) status = kUnreadable;
  if (json) {
    nlohmann::ordered_json report = checker::ReportJson(installation);
    report["status"] = status;
    report["settings"] = nullptr;
    if (settings) report["settings"] = checker::ReportJson(*settings);
    if (unreadable) report["settings"] = UnreadableJson("nitro.ini");
    std::cout << Dumped(report) << "\n";
  } else {
    checker::PrintReport(installation, std::cout);
    if (settings) {
      std::cout << "\n";
      checker::PrintReport(*settings, std::cout);
    }
    if (unreadable) SayUnreadable("nitro.ini");
    // The settings report ends on its own verdict; the last word goes to what was not checked.
    if (!installation.gameFound && settings) {
      std::cout << "\nNo game found: only this nitro.ini was checked, not an installation.\n";
    }
  }
  return status;
}

int Check(const checker::Launch& launch) {
  CLI::App app{
      "Explains a nitro.ini as the plug-in will read it; given a game's folder, first reports "
      "the plug-in's installation there."};
  std::string path = "nitro.ini";
  std::string buildName = "nitro";
  bool json = false;
  app.add_option("path", path, "the settings file, or the game's folder")->capture_default_str();
  app.add_option("--build", buildName,
                 "the plug-in build that will read it (in a game's folder: the one installed)")
      ->check(CLI::IsMember({"nitro", "boostlegacy"}))
      ->capture_default_str();
  app.add_flag("--json", json, "print the report as JSON");
  try {
    if (!launch.arguments.empty()) app.name(launch.arguments.front());
    // CLI11 takes the arguments last first, without the program's name.
    std::vector<std::string> arguments(launch.arguments.rbegin(), launch.arguments.rend());
    if (!arguments.empty()) arguments.pop_back();
    app.parse(arguments);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kUnreadable;
  }

  const checker::Build build =
      buildName == "nitro" ? checker::Build::Nitro : checker::Build::BoostLegacy;
  std::error_code error;
  if (app.count("path") > 0 && std::filesystem::is_directory(checker::PathFromUtf8(path), error)) {
    return CheckFolder(path, build, json);
  }
  if (app.count("path") == 0 && !launch.folder.empty()) {
    return CheckFolder(launch.folder, build, json);
  }
  return CheckSettings(path, build, json);
}

}  // namespace

int main(int argc, char** argv) {
  const checker::Launch launch = checker::DetectLaunch(argc, argv);
  const int status = Check(launch);
  checker::HoldWindowOpen(launch);
  return status;
}
