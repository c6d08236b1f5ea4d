// nitro-check's report on a game's folder, against Wine's own loader. Each row of the tables is a
// game's folder made from the release zip, the stand-in script hook (or its older variant without
// the alternate native lookup) and broken files. Under Wine, the stand-in game and loader beside
// them load every plug-in there: for every plug-in the checker's verdict on whether it loads must
// be what Wine's loader did, the report must hold the row's findings and exit status, and
// nitro-check.exe under Wine must print the Linux checker's report and give its status. The rows
// that need no loader to judge (letter case, a foreign library under the plug-in's name, an empty
// folder, two copies, a 64-bit hook) are checked on Linux alone, as is the broken folder whose
// report the settings page shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/nitro-check/installation_output.h"

namespace {

namespace fs = std::filesystem;

// What goes into a folder: a file of the release, a built file, or bytes of the test's own.
enum class Source { Release, Hook, OlderHook, X64Library, TruncatedPlugin, Text };

struct Placed {
  const char* name;  // in the game's folder, with a subfolder where it has one
  Source source;
  const char* from = "";  // the release's file, for Source::Release
};

struct Row {
  const char* name;
  std::vector<Placed> files;
  std::set<std::string> kinds;  // findings the report must hold
  int status;
  bool withLoader = true;  // the stand-in game and loader in the folder
};

const Placed kNitro{"nitro.asi", Source::Release, "nitro.asi"};
const Placed kSettings{"nitro.ini", Source::Release, "nitro.ini"};
const Placed kLoop{"nitro.wav", Source::Release, "nitro.wav"};
const Placed kFade{"nitrofade.wav", Source::Release, "nitrofade.wav"};
const Placed kHook{"ScriptHook.dll", Source::Hook};

const Row kWineRows[] = {
    {"whole_install", {kNitro, kHook, kSettings, kLoop, kFade}, {"plugin-loads", "loader"}, 0},
    {"legacy_build_with_older_hook",
     {{"boostlegacy.asi", Source::Release, "boostlegacy.asi"},
      {"ScriptHook.dll", Source::OlderHook},
      kSettings,
      kLoop,
      kFade},
     {"plugin-loads"},
     1},  // the sample settings set a key that only the main build reads
    {"no_hook", {kNitro, kSettings, kLoop, kFade}, {"hook-missing", "plugin-fails"}, 2},
    {"hook_without_alternate_lookup",
     {kNitro, {"ScriptHook.dll", Source::OlderHook}, kSettings, kLoop, kFade},
     {"hook-lacks-alternate-lookup"},
     2},
    {"both_builds",
     {kNitro,
      {"scripts/boostlegacy.asi", Source::Release, "boostlegacy.asi"},
      kHook,
      kSettings,
      kLoop,
      kFade},
     {"both-builds"},
     2},
    {"plugin_in_subfolder_with_its_settings",
     {{"plugins/nitro.asi", Source::Release, "nitro.asi"},
      {"plugins/nitro.ini", Source::Release, "nitro.ini"},
      kHook,
      kLoop,
      kFade},
     {"plugin-loads", "never-read", "settings-missing"},
     1},
    {"sounds_missing_or_not_wave_files",
     {kNitro, kHook, kSettings, {"nitro.wav", Source::Text}},
     {"sound-unplayable", "sound-missing"},
     1},
    {"x64_library_named_nitro_asi",
     {{"nitro.asi", Source::X64Library}, kHook, kSettings, kLoop, kFade},
     {"plugin-fails"},
     2},
    {"truncated_plugin",
     {{"nitro.asi", Source::TruncatedPlugin}, kHook, kSettings, kLoop, kFade},
     {"plugin-fails"},
     2},
};

const Row kLinuxRows[] = {
    {"names_in_other_letter_cases",
     {{"NITRO.ASI", Source::Release, "nitro.asi"},
      {"scripthook.DLL", Source::Hook},
      {"Plugins/NITRO.INI", Source::Release, "nitro.ini"},
      {"Nitro.Ini", Source::Release, "nitro.ini"},
      {"NITRO.wav", Source::Release, "nitro.wav"},
      {"NitroFade.WAV", Source::Release, "nitrofade.wav"}},
     {"plugin-loads", "hook", "never-read", "settings", "sound"},
     1},
    {"another_library_named_nitro_asi",
     {{"nitro.asi", Source::Hook}, kHook, kSettings, kLoop, kFade},
     {"not-this-plugin"},
     2},
    {"empty_folder",
     {},
     {"not-installed", "hook-missing", "loader-not-found", "settings-missing", "sound-missing"},
     2,
     false},
    {"two_copies",
     {kNitro, {"scripts/nitro.asi", Source::Release, "nitro.asi"}, kHook, kSettings, kLoop, kFade},
     {"several-copies"},
     2},
    {"hook_of_64_bits",
     {kNitro, {"ScriptHook.dll", Source::X64Library}, kSettings, kLoop, kFade},
     {"hook-broken", "plugin-fails"},
     2},
};

std::string RunCommand(const std::string& command, int* status) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string output;
  char buffer[4096];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.append(buffer, read);
  const int result = pclose(pipe.release());
  *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

class GameFolder : public ::testing::TestWithParam<Row> {
 protected:
  static void SetUpTestSuite() {
    if (!work_.empty()) return;
    work_ = fs::temp_directory_path() / ("nitro-installation-" + std::to_string(getpid()));
    fs::create_directories(work_ / "release");
    int status = 0;
    RunCommand("cd " + Quoted(work_ / "release") + " && " + CMAKE_COMMAND + " -E tar xf " +
                   Quoted(RELEASE_ZIP),
               &status);
    ASSERT_EQ(status, 0) << "cannot unpack " << RELEASE_ZIP;
    for (const auto& entry : fs::directory_iterator(work_ / "release")) release_ = entry.path();
    fs::copy_file(fs::path(WINDOWS_FOLDER) / "nitro-check.exe", work_ / "nitro-check.exe");
  }
  static void TearDownTestSuite() {
    fs::remove_all(work_);
    work_.clear();
  }

  // The row's folder, named "game" inside a folder of its own, with the stand-in game and loader.
  fs::path MakeFolder(const Row& row) {
    const fs::path parent = work_ / row.name;
    const fs::path game = parent / "game";
    fs::create_directories(game);
    const fs::path loader = fs::path(WINDOWS_FOLDER) / "plugin-loader";
    if (row.withLoader) {
      fs::copy_file(loader / "load-plugins.exe", game / "load-plugins.exe");
      fs::copy_file(loader / "plugin-loader.dll", game / "plugin-loader.dll");
    }
    for (const Placed& file : row.files) Place(file, game / file.name);
    return parent;
  }

  void Place(const Placed& file, const fs::path& to) {
    fs::create_directories(to.parent_path());
    const fs::path windows(WINDOWS_FOLDER);
    switch (file.source) {
      case Source::Release:
        fs::copy_file(release_ / file.from, to);
        return;
      case Source::Hook:
        fs::copy_file(windows / "ScriptHook.dll", to);
        return;
      case Source::OlderHook:
        fs::copy_file(windows / "legacy-hook" / "ScriptHook.dll", to);
        return;
      case Source::X64Library:
        fs::copy_file(windows / "x64-library.dll", to);
        return;
      case Source::TruncatedPlugin: {
        const std::string whole = ReadFile(release_ / "nitro.asi");
        std::ofstream(to, std::ios::binary) << whole.substr(0, whole.size() / 2);
        return;
      }
      case Source::Text:
        std::ofstream(to, std::ios::binary) << "not a sound\r\n";
        return;
    }
  }

  static inline fs::path work_;
  static inline fs::path release_;
};

// The stand-in game's lines, "plugins\nitro.asi: loads", as plug-in name and outcome.
std::map<std::string, bool> LoadedUnderWine(const std::string& lines) {
  std::map<std::string, bool> loaded;
  std::istringstream in(WithoutCarriageReturns(lines));
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    loaded[line.substr(0, colon)] = line.substr(colon + 2) == "loads";
  }
  return loaded;
}

std::string RunUnderWine(const fs::path& folder, const std::string& commandLine, int* status) {
  return RunCommand("cd " + Quoted(folder) + " && " + WINE_RUN + " " + WINE_PREFIX + " " +
                        WINE_SHIM + " cmd /c '" + commandLine + " > out.txt 2>&1'",
                    status);
}

std::set<std::string> KindsOf(const nlohmann::json& findings) {
  std::set<std::string> kinds;
  for (const auto& finding : findings) kinds.insert(finding["kind"]);
  return kinds;
}

void ExpectKinds(const std::set<std::string>& found, const std::set<std::string>& expected) {
  for (const std::string& kind : expected) EXPECT_TRUE(found.contains(kind)) << kind;
}

using UnderWine = GameFolder;
using OnLinux = GameFolder;

TEST_P(UnderWine, CheckerForetellsWhatWinesLoaderDoes) {
  const Row& row = GetParam();
  const fs::path parent = MakeFolder(row);

  int status = 0;
  const nlohmann::json report = nlohmann::json::parse(
      RunCommand("cd " + Quoted(parent) + " && " + NITRO_CHECK + " --json game", &status));
  EXPECT_EQ(status, row.status);
  EXPECT_EQ(report["status"], row.status);
  std::map<std::string, bool> foretold;
  for (const auto& plugin : report["plugins"]) foretold[plugin["file"]] = plugin["loads"];
  ExpectKinds(KindsOf(report["findings"]), row.kinds);

  int wineStatus = 0;
  RunUnderWine(parent, "game\\load-plugins.exe", &wineStatus);
  ASSERT_EQ(wineStatus, 0);
  EXPECT_EQ(foretold, LoadedUnderWine(ReadFile(parent / "out.txt")))
      << "the checker's verdicts, then what Wine's loader did";

  const std::string linuxText =
      RunCommand("cd " + Quoted(parent) + " && " + NITRO_CHECK + " game", &status);
  RunUnderWine(parent, "..\\nitro-check.exe game", &wineStatus);
  EXPECT_EQ(wineStatus, row.status);
  EXPECT_EQ(WithoutCarriageReturns(ReadFile(parent / "out.txt")), linuxText);
}

TEST_P(OnLinux, ReportHoldsTheRowsFindings) {
  const Row& row = GetParam();
  const fs::path game = MakeFolder(row) / "game";
  const checker::InstallationReport report = checker::CheckInstallation(game, "game");
  EXPECT_EQ(checker::ExitStatus(report), row.status);
  ExpectKinds(KindsOf(checker::ReportJson(report)["findings"]), row.kinds);
}

TEST(Installation, AFolderThatCannotBeReadIsAnError) {
  const checker::InstallationReport report =
      checker::CheckInstallation(fs::temp_directory_path() / "no-such-game-folder", "game");
  EXPECT_EQ(checker::ExitStatus(report), 2);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings.front().kind, "folder-unreadable");
}

// The settings page shows a broken folder's report as the checker prints it: every line shown,
// apart from the command and the "..." that stand for lines left out, is printed, in order.
using SettingsPage = GameFolder;
TEST_F(SettingsPage, TheBrokenFolderShownIsWhatTheCheckerPrints) {
  const std::string page = ReadFile(fs::path(NITRO_SOURCE_DIR) / "docs" / "settings.md");
  const std::size_t section = page.find("## Checking a game's folder");
  ASSERT_NE(section, std::string::npos);
  const std::size_t open = page.find("```console\n", section);
  ASSERT_NE(open, std::string::npos);
  std::istringstream block(page.substr(open + 11, page.find("\n```", open + 11) - open - 11));

  const Row row{"settings_page_example",
                {kNitro,
                 {"ScriptHook.dll", Source::OlderHook},
                 kSettings,
                 kLoop,
                 {"plugins/nitro.ini", Source::Release, "nitro.ini"}},
                {},
                2};
  const fs::path parent = MakeFolder(row);
  fs::rename(parent / "game" / "plugin-loader.dll", parent / "game" / "dinput8.dll");
  fs::remove(parent / "game" / "load-plugins.exe");
  int status = 0;
  std::istringstream printed(
      RunCommand("cd " + Quoted(parent) + " && " + NITRO_CHECK + " game", &status));

  EXPECT_EQ(status, row.status);
  std::string shown;
  std::getline(block, shown);
  EXPECT_EQ(shown, "$ build/default/tools/nitro-check/nitro-check game");
  std::string line;
  while (std::getline(block, shown)) {
    if (shown == "  ...") continue;
    bool found = false;
    while (!found && std::getline(printed, line)) found = line == shown;
    ASSERT_TRUE(found) << "the page shows a line the checker does not print (in this order):\n"
                       << shown;
  }
}

std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(GameFolders, UnderWine, ::testing::ValuesIn(kWineRows), RowName);
INSTANTIATE_TEST_SUITE_P(GameFolders, OnLinux, ::testing::ValuesIn(kLinuxRows), RowName);

}  // namespace
