// nitro-check's report on a game's folder, against Wine's own loader. Each row of the tables is a
// folder made from the release's files (the built plug-ins, the sample nitro.ini, the sounds),
// the stand-in script hook (or its older variant without the alternate native lookup), a stand-in
// game and loader, and the mistakes players make. Under Wine, the stand-in game runs the loader
// it imports, which loads the plug-ins of the folders it chooses to read: for every plug-in the
// checker's verdict on whether it loads must be what that loader did, the report must hold the
// row's findings and exit status, and nitro-check.exe under Wine, given the folder in a command
// and double-clicked in it (a console of its own, a key to close it), must print the Linux
// checker's report and give its status. The rows that need no loader to judge are checked on
// Linux alone, as are the folder reports that the settings page and the install text show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tools/nitro-check/installation_output.h"

namespace {

namespace fs = std::filesystem;

// What goes into a folder: a file of the release, a built file, or bytes of the test's own.
enum class Source {
  Plugin,
  LegacyPlugin,
  Settings,
  Loop,
  Fade,
  Hook,
  OlderHook,
  Game,        // the stand-in game, which imports plugin-loader.dll
  Loader,      // the stand-in loader
  Overlay,     // a library that only mentions .asi files in sentences
  X64Library,  // a 64-bit library that holds a loader's search pattern
  TruncatedPlugin,
  Text,
};

struct Placed {
  std::string name;  // relative to the game's folder, with a subfolder where it has one
  Source source;
};

struct Row {
  const char* name;
  std::vector<Placed> files;
  std::set<std::string> kinds;  // findings the report must hold
  int status;
  std::set<std::string> absent = {};  // findings it must not hold
  std::string game = "game";          // the game's folder, inside the row's own
  std::string checked = "";           // the folder given to the checker, when not the game's
};

const Placed kNitro{"nitro.asi", Source::Plugin};
const Placed kLegacy{"boostlegacy.asi", Source::LegacyPlugin};
const Placed kSettings{"nitro.ini", Source::Settings};
const Placed kLoop{"nitro.wav", Source::Loop};
const Placed kFade{"nitrofade.wav", Source::Fade};
const Placed kHook{"ScriptHook.dll", Source::Hook};
const Placed kOlderHook{"ScriptHook.dll", Source::OlderHook};
const Placed kGame{"load-plugins.exe", Source::Game};
const Placed kLoader{"plugin-loader.dll", Source::Loader};

// The game with its loader and hook, and the files given.
std::vector<Placed> Installed(std::vector<Placed> files) {
  files.insert(files.end(), {kGame, kLoader, kHook});
  return files;
}

// The game and its loader without a hook, and the files given.
std::vector<Placed> GameWith(std::vector<Placed> files) {
  files.insert(files.end(), {kGame, kLoader});
  return files;
}

const std::string kReleaseFolder = std::string("nitro-") + NITRO_RELEASE_VERSION;

std::vector<Placed> Extracted(std::vector<Placed> files) {
  for (Placed& file : files) file.name = kReleaseFolder + "/" + file.name;
  return files;
}

const Row kWineRows[] = {
    {"whole_install",
     Installed({kNitro, kSettings, kLoop, kFade}),
     {"plugin-loads", "loader", "hook", "settings", "sound"},
     0},
    {"legacy_build_with_older_hook_and_the_sample_settings",
     GameWith({kLegacy, kOlderHook, kSettings, kLoop, kFade}),
     {"plugin-loads"},
     0},
    {"no_hook", GameWith({kNitro, kSettings, kLoop, kFade}), {"hook-missing", "plugin-fails"}, 2},
    {"hook_without_alternate_lookup",
     GameWith({kNitro, kOlderHook, kSettings, kLoop, kFade}),
     {"hook-lacks-alternate-lookup"},
     2},
    {"older_hook_with_both_builds",
     GameWith({kNitro, kLegacy, kOlderHook, kSettings, kLoop, kFade}),
     {"hook-lacks-alternate-lookup", "plugin-loads"},
     2,
     {"both-builds", "several-copies"}},
    {"both_builds",
     Installed(
         {kNitro, {"scripts/boostlegacy.asi", Source::LegacyPlugin}, kSettings, kLoop, kFade}),
     {"both-builds"},
     2},
    {"plugin_in_subfolder_with_its_settings",
     Installed({{"plugins/nitro.asi", Source::Plugin},
                {"plugins/nitro.ini", Source::Settings},
                kLoop,
                kFade}),
     {"plugin-in-subfolder", "never-read", "settings-missing"},
     1,
     {"not-installed"}},
    {"sounds_missing_or_not_wave_files",
     Installed({kNitro, kSettings, {"nitro.wav", Source::Text}}),
     {"sound-unplayable", "sound-missing"},
     1},
    {"x64_library_named_nitro_asi",
     Installed({{"nitro.asi", Source::X64Library}, kSettings, kLoop, kFade}),
     {"plugin-fails"},
     2},
    {"truncated_plugin",
     Installed({{"nitro.asi", Source::TruncatedPlugin}, kSettings, kLoop, kFade}),
     {"plugin-fails"},
     2},
    {"folder_with_an_accented_name",
     Installed({kNitro, kSettings, kLoop, kFade}),
     {"plugin-loads", "settings"},
     0,
     {},
     "Café Games/Game"},
    {"folder_in_another_script",
     Installed({kNitro, kSettings, kLoop, kFade}),
     {"plugin-loads", "settings"},
     0,
     {},
     "Игры/ゲーム"},
    {"release_extracted_into_a_folder_inside_the_game",
     Installed(Extracted({kNitro, kLegacy, kSettings, kLoop, kFade})),
     {"files-one-level-down", "not-installed"},
     2,
     {},
     "game",
     "game/" + kReleaseFolder},
    {"checker_alone_in_a_folder_without_game",
     {kSettings},
     {"no-game"},
     2,
     {"plugin-loads", "loader"},
     "Downloads"},
    {"plugin_saved_as_dll",
     Installed({{"nitro.dll", Source::Plugin}, kSettings, kLoop, kFade}),
     {"plugin-renamed"},
     2,
     {"not-installed"}},
    {"plugin_with_a_hidden_txt",
     Installed({{"nitro.asi.txt", Source::Plugin}, kSettings, kLoop, kFade}),
     {"plugin-renamed"},
     2,
     {"not-installed"}},
    {"settings_with_a_hidden_txt",
     Installed({kNitro, {"nitro.ini.txt", Source::Settings}, kLoop, kFade}),
     {"settings-renamed", "plugin-loads"},
     2,
     {"settings", "settings-missing"}},
    {"library_that_only_mentions_asi_files",
     {kGame, {"plugin-loader.dll", Source::Overlay}, kHook, kNitro, kSettings, kLoop, kFade},
     {"loader-not-found", "plugin-without-loader"},
     2,
     {"loader", "plugin-loads"}},
    {"loader_the_game_does_not_import",
     {kGame,
      {"plugin-loader.dll", Source::Overlay},
      {"dsound.dll", Source::Loader},
      kHook,
      kNitro,
      kSettings,
      kLoop,
      kFade},
     {"loader-not-loaded", "loader-not-found"},
     2,
     {"loader", "plugin-loads"}},
    {"loader_of_64_bits",
     {kGame, {"plugin-loader.dll", Source::X64Library}, kHook, kNitro, kSettings, kLoop, kFade},
     {"loader-wrong-kind", "loader-not-found"},
     2,
     {"loader", "plugin-loads"}},
};

const Row kLinuxRows[] = {
    {"names_in_other_letter_cases",
     {kGame,
      kLoader,
      {"NITRO.ASI", Source::Plugin},
      {"scripthook.DLL", Source::Hook},
      {"Plugins/NITRO.INI", Source::Settings},
      {"Nitro.Ini", Source::Settings},
      {"NITRO.wav", Source::Loop},
      {"NitroFade.WAV", Source::Fade}},
     {"plugin-loads", "hook", "never-read", "settings", "sound"},
     1},
    {"another_library_named_nitro_asi",
     Installed({{"nitro.asi", Source::Hook}, kSettings, kLoop, kFade}),
     {"not-this-plugin"},
     2},
    {"empty_folder", {}, {"no-game"}, 2},
    {"two_copies",
     Installed({kNitro, {"scripts/nitro.asi", Source::Plugin}, kSettings, kLoop, kFade}),
     {"several-copies"},
     2},
    {"a_second_download_beside_the_first",
     Installed({kNitro, {"nitro (1).asi", Source::Plugin}, kSettings, kLoop, kFade}),
     {"several-copies"},
     2},
    {"plugin_renamed_beside_the_plugin",
     Installed({kNitro, {"nitro.dll", Source::Plugin}, kSettings, kLoop, kFade}),
     {"plugin-renamed", "plugin-loads"},
     2,
     {"several-copies"}},
    {"hook_of_64_bits",
     GameWith({kNitro, {"ScriptHook.dll", Source::X64Library}, kSettings, kLoop, kFade}),
     {"hook-broken", "plugin-fails"},
     2},
    {"folders_where_files_should_be",
     Installed({kNitro, {"nitro.ini/nitro.ini", Source::Settings}, {"nitro.wav/x", Source::Loop}}),
     {"settings-is-folder", "sound-is-folder"},
     2,
     {"settings-missing"}},
    {"sound_and_settings_saved_twice",
     Installed({kNitro,
                kSettings,
                {"settings (1).ini", Source::Settings},
                {"nitro (1).wav", Source::Loop},
                kFade}),
     {"settings-renamed", "sound-renamed"},
     1},
    {"a_folder_that_holds_only_the_checker_under_a_program_name",
     {{"nitro-check.exe", Source::Game}},
     {"no-game"},
     2},
};

// The Linux checker, from `folder`.
ProgramRun RunChecker(const fs::path& folder, const std::vector<std::string>& arguments) {
  return RunProgram(NITRO_CHECK, arguments, {.folder = folder});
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
    fs::create_directories(work_);
    fs::copy_file(fs::path(WINDOWS_FOLDER) / "nitro-check.exe", work_ / "nitro-check.exe");
  }
  static void TearDownTestSuite() {
    fs::remove_all(work_);
    work_.clear();
  }

  // The row's own folder, which holds the game's folder.
  static fs::path MakeFolder(const Row& row) {
    const fs::path parent = work_ / row.name;
    fs::create_directories(parent / row.game);
    for (const Placed& file : row.files) Place(file.source, parent / row.game / file.name);
    return parent;
  }

  static std::string Checked(const Row& row) {
    return row.checked.empty() ? row.game : row.checked;
  }

  static void Place(Source source, const fs::path& to) {
    fs::create_directories(to.parent_path());
    const fs::path windows(WINDOWS_FOLDER);
    const fs::path loader = windows / "plugin-loader";
    switch (source) {
      case Source::Plugin:
        fs::copy_file(windows / "nitro.asi", to);
        return;
      case Source::LegacyPlugin:
        fs::copy_file(windows / "boostlegacy.asi", to);
        return;
      case Source::Settings:
        fs::copy_file(fs::path(NITRO_SOURCE_DIR) / "config" / "nitro.ini", to);
        return;
      case Source::Loop:
        fs::copy_file(fs::path(WAVE_FILES_DIR) / "nitro.wav", to);
        return;
      case Source::Fade:
        fs::copy_file(fs::path(WAVE_FILES_DIR) / "nitrofade.wav", to);
        return;
      case Source::Hook:
        fs::copy_file(windows / "ScriptHook.dll", to);
        return;
      case Source::OlderHook:
        fs::copy_file(windows / "legacy-hook" / "ScriptHook.dll", to);
        return;
      case Source::Game:
        fs::copy_file(loader / "load-plugins.exe", to);
        return;
      case Source::Loader:
        fs::copy_file(loader / "plugin-loader.dll", to);
        return;
      case Source::Overlay:
        fs::copy_file(loader / "overlay.dll", to);
        return;
      case Source::X64Library:
        fs::copy_file(windows / "x64-library.dll", to);
        return;
      case Source::TruncatedPlugin: {
        const std::string whole = ReadFile(windows / "nitro.asi");
        std::ofstream(to, std::ios::binary) << whole.substr(0, whole.size() / 2);
        return;
      }
      case Source::Text:
        std::ofstream(to, std::ios::binary) << "not a sound\r\n";
        return;
    }
  }

  static inline fs::path work_;
};

// Under Wine from `folder` (wine-run gives Wine file names in UTF-8, as they are on disk).
ProgramRun RunUnderWine(const fs::path& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> command{WINE_PREFIX, WINE_SHIM};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram(WINE_RUN, command, {.errors = ErrorStream::Collected, .folder = folder});
}

// The stand-in game's lines, "scripts\nitro.asi: loads": the plug-ins that loaded.
std::set<std::string> LoadedUnderWine(const std::string& lines) {
  std::set<std::string> loaded;
  std::istringstream in(WithoutCarriageReturns(lines));
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with(": loads")) loaded.insert(line.substr(0, line.size() - 7));
  }
  return loaded;
}

// What a console showed, as text: its terminal controls and carriage returns dropped, and the
// key pressed to close it, echoed before the first line, left out, as is what qemu-user (where
// wine-run needs it) says of a Wine process that ends with the session.
std::string ConsoleText(const std::string& shown) {
  static const std::regex controls("\x1b\\[[0-9;?]*[A-Za-z]|qemu: uncaught target signal[^\n]*");
  std::string text = WithoutCarriageReturns(std::regex_replace(shown, controls, ""));
  if (text.starts_with("x")) text.erase(0, 1);
  while (text.ends_with("\n")) text.pop_back();  // left by qemu's line
  return text;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A Linux path as Wine shows it: on drive Z:, with backslashes.
std::string WindowsPath(const fs::path& path) {
  std::string text = "Z:" + path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

std::set<std::string> KindsOf(const nlohmann::json& findings) {
  std::set<std::string> kinds;
  for (const auto& finding : findings) kinds.insert(finding["kind"]);
  return kinds;
}

void ExpectKinds(const nlohmann::json& findings, const Row& row) {
  const std::set<std::string> found = KindsOf(findings);
  for (const std::string& kind : row.kinds) EXPECT_TRUE(found.contains(kind)) << "no " << kind;
  for (const std::string& kind : row.absent) EXPECT_FALSE(found.contains(kind)) << kind;
}

// Every error says what to do: a sentence that tells the player to act.
void ExpectEveryErrorSaysWhatToDo(const nlohmann::json& findings) {
  static const std::regex remedy(
      "(Put|Move|move|Copy|copy|Rename|rename|Delete|delete|Install|Take|Keep|Give|Update|update|"
      "check|run)\\b");
  for (const auto& finding : findings) {
    if (finding["severity"] != "error") continue;
    const std::string message = finding["message"];
    EXPECT_TRUE(std::regex_search(message, remedy)) << message;
  }
}

using UnderWine = GameFolder;
using OnLinux = GameFolder;

TEST_P(UnderWine, CheckerForetellsWhatTheGamesLoaderDoesAndPrintsTheSameInEveryForm) {
  const Row& row = GetParam();
  const fs::path parent = MakeFolder(row);
  const std::string checked = Checked(row);

  const ProgramRun json = RunChecker(parent, {"--json", checked});
  const nlohmann::json report = nlohmann::json::parse(json.output);
  EXPECT_EQ(json.status, row.status);
  EXPECT_EQ(report["status"], row.status);
  ExpectKinds(report["findings"], row);
  ExpectEveryErrorSaysWhatToDo(report["findings"]);

  // The truth: what the loader that the stand-in game runs loaded, if the game starts at all.
  std::set<std::string> loaded;
  if (fs::exists(parent / row.game / "load-plugins.exe")) {
    loaded = LoadedUnderWine(RunUnderWine(parent / row.game, {"load-plugins.exe"}).output);
  }
  std::set<std::string> foretold;
  for (const auto& plugin : report["plugins"]) {
    const std::string file = plugin["file"];
    if (plugin["loads"].is_null()) {
      EXPECT_NE(file.find('\\'), std::string::npos) << file << ": only a subfolder is in doubt";
      loaded.erase(file);  // the loader's own choice, which the checker rightly left open
    } else if (plugin["loads"] == true) {
      foretold.insert(file);
    }
  }
  EXPECT_EQ(foretold, loaded) << "the plug-ins the checker says load, then those Wine's loader "
                                 "loaded";

  const std::string linuxText = RunChecker(parent, {checked}).output;
  const ProgramRun wine = RunUnderWine(parent, {(work_ / "nitro-check.exe").string(), checked});
  EXPECT_EQ(wine.status, row.status);
  EXPECT_EQ(WithoutCarriageReturns(wine.output), linuxText);

  // Double-clicked in the folder: the same report of the same folder, by its full name, and a
  // key to close the window.
  const fs::path folder = parent / checked;
  fs::copy_file(work_ / "nitro-check.exe", folder / "nitro-check.exe");
  const std::string linuxFull = RunChecker({}, {folder.string()}).output;
  const ProgramRun console = RunUnderWine(folder, {"--double-click", "nitro-check.exe"});
  const std::string shown = ConsoleText(console.output);
  EXPECT_EQ(console.status, row.status);
  std::string expected = linuxFull + "\nPress any key to close this window.";
  for (const fs::path& named : {folder, folder.parent_path()}) {
    expected = ReplaceAll(expected, named.string(), WindowsPath(named));
  }
  EXPECT_EQ(shown, expected);
}

TEST_P(OnLinux, ReportHoldsTheRowsFindings) {
  const Row& row = GetParam();
  const fs::path folder = MakeFolder(row) / Checked(row);
  const checker::InstallationReport report = checker::CheckInstallation(folder, "game");
  EXPECT_EQ(checker::ExitStatus(report), row.status);
  const nlohmann::ordered_json json = checker::ReportJson(report);
  ExpectKinds(json["findings"], row);
  ExpectEveryErrorSaysWhatToDo(json["findings"]);
}

TEST(Installation, AFolderThatCannotBeReadIsAnError) {
  const checker::InstallationReport report =
      checker::CheckInstallation(fs::temp_directory_path() / "no-such-game-folder", "game");
  EXPECT_EQ(checker::ExitStatus(report), 2);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings.front().kind, "folder-unreadable");
}

// The lines of the first block after `heading` in a page, from the line after its opening
// `fence` to its closing line.
std::vector<std::string> BlockAfter(const std::string& page, const std::string& heading,
                                    const std::string& fence, const std::string& close) {
  std::vector<std::string> lines;
  const std::size_t section = page.find(heading);
  if (section == std::string::npos) return lines;
  const std::size_t open = page.find(fence, section);
  if (open == std::string::npos) return lines;
  std::istringstream block(page.substr(open + fence.size()));
  for (std::string line; std::getline(block, line) && line != close;) lines.push_back(line);
  return lines;
}

// Every line `shown`, apart from the "..." that stand for lines left out, is a line the checker
// printed, in the same order, once the page's indent (`indent` characters) is taken off.
void ExpectShownAsPrinted(const std::vector<std::string>& shown, const std::string& printedText,
                          std::size_t indent) {
  ASSERT_FALSE(shown.empty());
  std::istringstream printed(printedText);
  std::string line;
  for (const std::string& page : shown) {
    const std::string expected = page.substr(std::min(indent, page.size()));
    if (expected == "..." || expected == "  ...") continue;
    bool found = false;
    while (!found && std::getline(printed, line)) found = line == expected;
    ASSERT_TRUE(found) << "a line the checker does not print (in this order):\n" << expected;
  }
}

// The install text's example report: the indented lines after "For example", with the lines it
// wraps for a narrow window joined again.
std::vector<std::string> InstallTextExample(const std::string& install) {
  static const std::string kContinued(13, ' ');
  std::vector<std::string> lines;
  const std::size_t example = install.find("For example, in the game's folder:\n\n");
  if (example == std::string::npos) return lines;
  std::istringstream text(install.substr(install.find("\n\n", example) + 2));
  for (std::string line; std::getline(text, line) && (line.empty() || line.starts_with("  "));) {
    if (line.starts_with(kContinued) && !lines.empty()) {
      lines.back() += " " + line.substr(kContinued.size());
    } else if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The settings page and the install text show the commonest mistake, the release extracted into
// a folder of its own inside the game's, as the checker prints it.
using Pages = GameFolder;
TEST_F(Pages, TheExtractedIntoAFolderReportShownIsWhatTheCheckerPrints) {
  const Row row{"pages_example",
                Extracted({kNitro, kLegacy, kSettings, kLoop, kFade}),
                {},
                2,
                {},
                "game",
                "game/" + kReleaseFolder};
  const fs::path parent = MakeFolder(row);
  Place(Source::Game, parent / "game" / "game.exe");
  Place(Source::Loader, parent / "game" / "plugin-loader.dll");
  Place(Source::Hook, parent / "game" / "ScriptHook.dll");
  const ProgramRun run = RunChecker(parent, {Checked(row)});
  const std::string& printed = run.output;
  EXPECT_EQ(run.status, row.status);

  const std::string page = ReadFile(fs::path(NITRO_SOURCE_DIR) / "docs" / "settings.md");
  std::vector<std::string> shown =
      BlockAfter(page, "## Checking a game's folder", "```console\n", "```");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "$ build/default/tools/nitro-check/nitro-check game/" + kReleaseFolder);
  shown.erase(shown.begin());
  ExpectShownAsPrinted(shown, printed, 0);

  // The install text shows the same report for a folder of the player's, by its Windows name.
  std::string install =
      ReadFile(fs::path(NITRO_SOURCE_DIR) / "tools" / "release" / "INSTALL.txt.in");
  install = ReplaceAll(install, "@NITRO_RELEASE_VERSION@", NITRO_RELEASE_VERSION);
  const std::string windowsGame = "C:\\Games\\Game";
  ExpectShownAsPrinted(InstallTextExample(install),
                       ReplaceAll(printed, "folder game\n", "folder " + windowsGame + "\n"), 2);
}

std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(GameFolders, UnderWine, ::testing::ValuesIn(kWineRows), RowName);
INSTANTIATE_TEST_SUITE_P(GameFolders, OnLinux, ::testing::ValuesIn(kLinuxRows), RowName);

}  // namespace
