// The settings as the player reads about them: the sample config/nitro.ini and the settings
// table of docs/settings.md must list the same keys with the same defaults as the checker's table
// (which settings_table_test holds against the plug-in), the sample must check clean, and the
// page's example of the checker must be what the checker prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "standin/private_profile.h"
#include "tools/nitro-check/settings_check_file.h"
#include "tools/nitro-check/settings_output.h"

namespace {

// A key of one kind of section ("Defaults", or "slot" for Nitro1 to Nitro10), mapped to its
// default.
using KeyDefaults = std::map<std::pair<std::string, std::string>, std::string>;

const std::string kSourceDir = NITRO_SOURCE_DIR;
const std::string kSamplePath = kSourceDir + "/config/nitro.ini";
const std::string kSettingsPage = kSourceDir + "/docs/settings.md";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string SectionKind(const std::string& section) {
  return section == checker::kDefaultsSection ? section : "slot";
}

KeyDefaults TableDefaults() {
  KeyDefaults defaults;
  for (const checker::SettingRead& read : checker::AllReads(checker::Build::Nitro)) {
    if (read.slot <= 1) defaults[{SectionKind(read.section), read.name}] = read.key->defaultText;
  }
  return defaults;
}

// Every key of the sample with the default its note names ("Default 250." or "(default 120,").
KeyDefaults SampleNoteDefaults(const std::vector<private_profile::ProfileEntry>& entries) {
  static const std::regex noted("[Dd]efault ([^ .,)]+)");
  KeyDefaults defaults;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const auto& entry = entries[index];
    if (entry.key.starts_with(";")) continue;
    std::smatch match;
    const bool hasNote = index > 0 && entries[index - 1].line == entry.line - 1 &&
                         std::regex_search(entries[index - 1].key, match, noted);
    EXPECT_TRUE(hasNote) << "line " << entry.line << ": " << entry.key
                         << " has no note naming its default";
    if (hasNote) defaults[{SectionKind(entry.section), entry.key}] = match[1];
  }
  return defaults;
}

// The rows of the settings page's table, "`x1` to `x4`" spelled out key by key.
KeyDefaults PageDefaults() {
  const std::string page = ReadText(kSettingsPage);
  const std::size_t start = page.find("<!-- settings table");
  EXPECT_NE(start, std::string::npos) << kSettingsPage << " has no settings table";
  static const std::regex row(
      R"(\| `(\w+)`( to `\w+`)? \| `([A-Za-z]+)(\d?)`(?: to `[A-Za-z]+(\d)`)? \| ([^|]+?) \|)");
  KeyDefaults defaults;
  std::istringstream lines(page.substr(start));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.starts_with("|")) {
    std::smatch match;
    if (!std::regex_search(line, match, row)) continue;  // the header rows
    const std::string kind = SectionKind(match[1]);
    const std::string name = match[3];
    const std::string firstNumber = match[4];
    const std::string lastNumber = match[5];
    if (lastNumber.empty()) {
      defaults[{kind, name + firstNumber}] = match[6];
      continue;
    }
    for (int number = std::stoi(firstNumber); number <= std::stoi(lastNumber); ++number) {
      defaults[{kind, name + std::to_string(number)}] = match[6];
    }
  }
  return defaults;
}

TEST(SettingsDocs, TheSampleNotesEveryKeyWithTheDefaultThePluginUses) {
  const auto entries = private_profile::ParseEntries(ReadText(kSamplePath));
  ASSERT_FALSE(entries.empty()) << kSamplePath;
  EXPECT_EQ(SampleNoteDefaults(entries), TableDefaults());
}

TEST(SettingsDocs, TheSampleIsAtTheDefaultsApartFromTheWorkedSlot) {
  const std::string sample = ReadText(kSamplePath);
  for (const checker::SettingRead& read : checker::AllReads(checker::Build::Nitro)) {
    if (read.slot == 1) continue;     // the worked slot
    if (read.emitter != 0) continue;  // only the worked slot lists emitter keys
    const auto entry = private_profile::FindEntry(sample, read.section, read.name);
    ASSERT_TRUE(entry && entry->value) << read.section << "/" << read.name << " is missing";
    EXPECT_EQ(*entry->value, read.key->defaultText) << read.section << "/" << read.name;
  }
  const auto slotSwitch = private_profile::FindEntry(sample, "Nitro1", "Enable");
  ASSERT_TRUE(slotSwitch && slotSwitch->value);
  EXPECT_EQ(*slotSwitch->value, "0") << "the worked slot ships switched off";
}

TEST(SettingsDocs, ThePageTableAgreesWithTheSampleAndThePlugin) {
  const KeyDefaults page = PageDefaults();
  EXPECT_EQ(page, TableDefaults());
  EXPECT_EQ(page, SampleNoteDefaults(private_profile::ParseEntries(ReadText(kSamplePath))));
}

// A player who installs the sample with either build, as the install text says, is told nothing
// is wrong.
TEST(SettingsDocs, TheSampleChecksCleanForBothBuilds) {
  for (const checker::Build build : {checker::Build::Nitro, checker::Build::BoostLegacy}) {
    const auto report = checker::CheckSettingsFile(kSamplePath, build);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->warnings.empty())
        << checker::BuildName(build) << ": " << report->warnings.front().message;
  }
}

// The text between the first "```name" line after `from` and the closing "```", line by line.
std::vector<std::string> FencedBlock(const std::string& text, std::size_t from,
                                     const std::string& name) {
  std::vector<std::string> lines;
  const std::size_t open = text.find("```" + name + "\n", from);
  if (open == std::string::npos) return lines;
  std::istringstream block(text.substr(open + name.size() + 4));
  std::string line;
  while (std::getline(block, line) && line != "```") lines.push_back(line);
  return lines;
}

TEST(SettingsDocs, ThePageExampleIsWhatTheCheckerPrints) {
  const std::string page = ReadText(kSettingsPage);
  const std::size_t section = page.find("## Checking a settings file");
  ASSERT_NE(section, std::string::npos);
  const std::vector<std::string> input = FencedBlock(page, section, "ini");
  std::vector<std::string> shown = FencedBlock(page, section, "console");
  ASSERT_FALSE(input.empty());
  ASSERT_FALSE(shown.empty());
  ASSERT_NE(shown.front().find("--build boostlegacy nitro.ini"), std::string::npos);
  shown.erase(shown.begin());  // the command

  // The example names the file as the player would, from the folder that holds it.
  const auto folder = std::filesystem::temp_directory_path() / "nitro-settings-page-example";
  std::filesystem::create_directories(folder);
  std::ofstream file(folder / "nitro.ini", std::ios::binary);
  for (const std::string& line : input) file << line << "\n";
  file.close();
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const auto report = checker::CheckSettingsFile("nitro.ini", checker::Build::BoostLegacy);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(report.has_value());
  std::ostringstream printed;
  checker::PrintReport(*report, printed);

  // Every line shown, apart from the "..." that stand for the lines left out, is printed, in
  // the same order.
  std::istringstream actual(printed.str());
  std::string line;
  for (const std::string& expected : shown) {
    if (expected == "  ...") continue;
    bool found = false;
    while (!found && std::getline(actual, line)) found = line == expected;
    EXPECT_TRUE(found) << "the page shows a line the checker does not print, or not there:\n"
                       << expected << "\nthe checker prints:\n"
                       << printed.str();
    if (!found) break;
  }
}

}  // namespace
