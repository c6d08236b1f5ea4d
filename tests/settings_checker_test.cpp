// nitro-check on good and broken settings files: which warnings it gives and on which lines,
// the values and slots it reports as the plug-in will see them, and, run as a program, its exit
// statuses and its JSON form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/run_program.h"
#include "tools/nitro-check/settings_check_file.h"

namespace {

using checker::Build;
using LineAndKind = std::pair<int, std::string>;

// A settings file in a fresh temporary folder, removed at the end of the test.
class SettingsFile {
 public:
  // The counter in the folder name keeps apart files that are alive together, as in the test that
  // holds a clean and a broken one.
  explicit SettingsFile(const std::string& text) {
    folder_ =
        std::filesystem::temp_directory_path() /
        ("nitro-check-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(counter_++));
    std::filesystem::create_directories(folder_);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the checker opens it. Binary mode keeps "\r\n" and odd bytes as the test wrote
    // them.
    std::ofstream(Path(), std::ios::binary) << text;
  }
  ~SettingsFile() { std::filesystem::remove_all(folder_); }
  // The path is good only while this object lives, so tests keep the object in a named local until
  // the checker has run.
  std::string Path() const { return (folder_ / "nitro.ini").string(); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path folder_;
};

// The file is gone once this returns; only the report is left. A missing report fails the test
// through EXPECT, since ASSERT cannot be used in a function that returns a value, and an empty
// report stands in for it.
checker::CheckReport Check(const std::string& text, Build build = Build::Nitro) {
  const SettingsFile file(text);
  auto report = checker::CheckSettingsFile(file.Path(), build);
  EXPECT_TRUE(report.has_value());
  return report.value_or(checker::CheckReport{});
}

std::set<LineAndKind> Warnings(const checker::CheckReport& report) {
  std::set<LineAndKind> found;
  for (const auto& warning : report.warnings) found.insert({warning.line, warning.kind});
  return found;
}

std::string Messages(const checker::CheckReport& report) {
  std::string text;
  for (const auto& warning : report.warnings) text += warning.message + "\n";
  return text;
}

// One settings text and the full set of warnings it must give. An empty set therefore asserts that
// the file gives no warning, not that nothing was looked at.
struct WarningCase {
  const char* name;
  Build build;
  const char* text;
  // Lines count from 1 and include headers, notes and blank lines, so inserting a line into a text
  // shifts the numbers expected after it.
  std::set<LineAndKind> expected;
};

const WarningCase kWarningCases[] = {
    {"empty file", Build::Nitro, "", {}},
    {"notes and proper values",
     Build::Nitro,
     "; notes\n# more notes\n[Defaults]\n; top speed\nNitroMaxSpeed=180\nNitroEnable=0x78\n"
     "NitroHColor1=255\nNitroHColor2=0\nNitroLimit=1\nEFLCDLC=1\n[nitro1]\nEnable=1\n"
     "Model=Banshee\nEnable1=1\nx1=1e3\ny1=-2.25\n",
     {}},
    {"emitter text longer than seven characters",
     Build::Nitro,
     "[Nitro1]\nEnable=1\nEnable1=1\nx1=-1.2345678\ny1=0.12345\n",
     {{4, "emitter-text-cut"}}},
    {"values of a slot or an emitter that is off are not read",
     Build::Nitro,
     "[Nitro1]\nEnable=0\nEnable1=1\nx1=-1.2345678\n[Nitro2]\nEnable=1\nEnable1=1\n"
     "Enable2=0\nx2=abcdefghij\n",
     {}},
    {"on/off values other than 0 and 1",
     Build::Nitro,
     "[Defaults]\nNitroEnabled=2\nEFLCDLC=-1\n[Nitro1]\nEnable=1\nEnable1=1\nEnable2=3\n"
     "[Nitro2]\nEnable=2\n",
     {{2, "on-off-value"}, {3, "on-off-value"}, {7, "on-off-value"}, {9, "on-off-value"}}},
    {"limit mode other than 0 and 1",
     Build::Nitro,
     "[Defaults]\nNitroLimit=2\n",
     {{2, "limit-mode"}}},
    {"top speed of zero or below",
     Build::Nitro,
     "[Defaults]\nNitroMaxSpeed=0\n",
     {{2, "top-speed"}}},
    {"text where a number belongs",
     Build::Nitro,
     "[Defaults]\nNitroMaxSpeed=fast\nNitroEnable=120 ; F9\n[Nitro1]\nEnable=1\nEnable1=1\n"
     "x1=abc\ny1=0.5;lf\n",
     {{2, "not-a-number"},
      {2, "top-speed"},
      {3, "not-a-number"},
      {7, "not-a-number"},
      {8, "not-a-number"}}},
    {"keys without a value",
     Build::Nitro,
     "[Defaults]\nNitroMaxSpeed=\nLimitKey1\n",
     {{2, "empty-value"}, {3, "empty-value"}}},
    {"colour components outside 0 to 255",
     Build::Nitro,
     "[Defaults]\nNitroHColor1=-1\nNitroHColor2=256\nNitroHColor3=255\n",
     {{2, "colour-range"}, {3, "colour-range"}}},
    {"codes that are no virtual-key codes",
     Build::Nitro,
     "[Defaults]\nNitroEnable=0\nFastReloadKey=7\nLimitKey1=165\nLimitKey2=256\n"
     "ReloadKey1=-84\nReloadKey2=0x47\n",
     {{2, "not-a-key-code"}, {3, "not-a-key-code"}, {5, "not-a-key-code"}, {6, "not-a-key-code"}}},
    {"keys and sections that are never read",
     Build::Nitro,
     "NitroEnable=121\n[Defaults]\nNitroSpeed=200\nEnable1=1\n[NITRO1]\nEnabled1=1\n"
     "Enable5=1\nNitroLimit=1\n[Nitro11]\nEnable=1\n[Nitro 2]\nEnable=1\n[Settings]\nA=1\nB=2\n",
     {{1, "outside-section"},
      {3, "unknown-key"},
      {4, "unknown-key"},
      {6, "unknown-key"},
      {7, "unknown-key"},
      {8, "unknown-key"},
      {9, "unknown-section"},
      {11, "unknown-section"},
      {13, "unknown-section"}}},
    {"a section whose name is broken, told at its header",
     Build::Nitro,
     "[Nitro1]\nEnable=0\n[Nitro]2]\n\nEnable=1\nModel=Comet\n[nitro]2]\nEnable1=1\n",
     {{3, "unknown-section"}}},
    {"whole numbers with and without a base prefix",
     Build::Nitro,
     "[Defaults]\nNitroMaxSpeed=0o372\nNitroEnable=0x\nFastReloadKey=0b12\nLimitKey1=0X41\n"
     "LimitKey2=-0b1\nReloadKey1=+0xA5\n",
     {{3, "not-a-number"},
      {3, "not-a-key-code"},
      {4, "not-a-number"},
      {5, "not-a-number"},
      {5, "not-a-key-code"},
      {6, "not-a-key-code"}}},
    {"repeated keys and sections",
     Build::Nitro,
     "[Defaults]\nNitroMaxSpeed=200\nnitromaxspeed=300\n[Nitro1]\nModel=Comet\n[nitro1]\n"
     "Model=Banshee\nEnable=1\n",
     {{3, "duplicate"}, {7, "duplicate"}, {8, "duplicate"}}},
    {"two slots that are on for the same model",
     Build::Nitro,
     "[Nitro2]\nEnable=1\nModel=Banshee\nEnable1=1\n[Nitro5]\nEnable=1\nModel=BANSHEE\n"
     "Enable1=1\n[Nitro6]\nEnable=0\nModel=Banshee\n[Nitro7]\nEnable=1\nEnable1=1\n"
     "[Nitro8]\nEnable=1\nEnable1=1\n",
     {{7, "same-model"}, {16, "same-model"}}},
    {"a slot that is on with no emitter on",
     Build::Nitro,
     "[Nitro3]\nEnable=1\nModel=Comet\nEnable1=0\nEnable2=2\n",
     {{2, "slot-without-emitter"}, {5, "on-off-value"}}},
    {"a model name longer than 79 characters",
     Build::Nitro,
     "[Nitro1]\nModel=AModelNameThatGoesOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOnAndOn"
     "AndOnAndOnAndOn\n",
     {{2, "model-name-cut"}}},
    {"EFLCDLC in a file for boostlegacy",
     Build::BoostLegacy,
     "[Defaults]\nNitroLimit=1\nEFLCDLC=1\n",
     {{3, "not-in-build"}}},
    {"EFLCDLC switched off in a file for boostlegacy, which does that anyway",
     Build::BoostLegacy,
     "[Defaults]\nNitroLimit=1\nEFLCDLC=0\n",
     {}},
};

// The instantiated tests run as "Files/CheckerWarnings", which keeps them apart from the plain
// TEST below that uses the same suite name without this fixture.
class CheckerWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(CheckerWarnings, NameTheLineOfEachThingThePluginCutsOrIgnores) {
  const WarningCase& row = GetParam();
  const checker::CheckReport report = Check(row.text, row.build);
  // Comparing whole sets makes a surplus warning fail as surely as a missing one.
  EXPECT_EQ(Warnings(report), row.expected) << Messages(report);
}

INSTANTIATE_TEST_SUITE_P(Files, CheckerWarnings, ::testing::ValuesIn(kWarningCases),
                         [](const auto& testCase) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants them unique, so "on/off values" becomes
                           // "on_off_values". Two row names that differ only in punctuation would
                           // collide.
                           std::string name = testCase.param.name;
                           for (char& c : name) {
                             // Without the cast, a char with a negative value would be undefined
                             // behaviour in isalnum.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// A line of a million characters is judged as a short one is, without running out of stack
// (a pattern match over a long value did) or comparing it with every name it might be meant as.
TEST(CheckerWarnings, AMillionCharacterLineIsJudgedAsAShortOneIs) {
  const std::string digits(1'000'000, '7');
  // A million digits are still a whole number; one trailing "x" makes them none; and without an
  // equals sign the digits become part of an unknown key's name.
  const struct {
    std::string line;
    std::string kind;
    bool warned;
  } rows[] = {
      {"NitroMaxSpeed=" + digits, "not-a-number", false},
      {"NitroMaxSpeed=" + digits + "x", "not-a-number", true},
      {"NitroMaxSpeed" + digits, "unknown-key", true},
  };
  for (const auto& row : rows) {
    const auto found = Warnings(Check("[Defaults]\r\n" + row.line));
    // Only the row's own kind is judged here, not other warnings the line may give. The failure
    // text is cut to 20 characters so that it does not print the million.
    EXPECT_EQ(found.count({2, row.kind}), row.warned ? 1u : 0u) << row.line.substr(0, 20);
  }
}

TEST(CheckerMessages, ShowTheValueAsWrittenAndAsThePluginKeepsIt) {
  const auto report = Check(
      "[Nitro1]\nEnable=1\nEnable1=1\nx1=-1.2345678\n[Nitro2]\nEnable=1\n"
      "Model=Comet\n[Nitro3]\nEnable=1\nModel=comet\nEnabled2=1\n");
  const std::string messages = Messages(report);
  EXPECT_NE(messages.find("\"-1.2345678\""), std::string::npos) << messages;
  // The closing quote matters: without it the search would also match inside "-1.2345678" and
  // prove nothing about the cut.
  EXPECT_NE(messages.find("\"-1.2345\""), std::string::npos) << messages;
  EXPECT_NE(messages.find("did you mean Enable2?"), std::string::npos) << messages;
  // Nitro3 says "comet" and Nitro2 "Comet", so the match ignores case, and the message names the
  // earlier slot.
  EXPECT_NE(messages.find("[Nitro2] already covers"), std::string::npos) << messages;
}

TEST(CheckerValues, TellWhatThePluginStoresAndWhereItCameFrom) {
  const auto report = Check(
      "[Defaults]\nNitroMaxSpeed=180\nNitroEnable=0x79\n"
      "[Nitro4]\nEnable=1\nModel=Banshee\nEnable2=1\nx2=-1.2345678\ny2=1e3\nz2=\nrz2= 45 \n"
      "Enable3=1\n");

  // ASSERT rather than EXPECT, because the lines below index into the list.
  ASSERT_EQ(report.defaults.size(), 13u);
  EXPECT_EQ(report.defaults[0].number, 180);
  EXPECT_EQ(report.defaults[0].line, 2);
  // EXPECT_EQ compares floats exactly, so the expected value takes fixed steps: divide in double
  // by 3.6f widened, then narrow to float. 180 gives about 50.
  EXPECT_EQ(report.maxSpeedMps, static_cast<float>(180 / static_cast<double>(3.6f)));
  EXPECT_EQ(report.defaults[1].number, 0x79);
  EXPECT_EQ(report.defaults[2].number, 0);
  EXPECT_FALSE(report.defaults[2].FromFile());

  // Slots are indexed from 0, so Nitro4 is slots[3]. This must stay a reference into the report,
  // since the loop below recognises the slot by its address.
  const checker::SlotReport& slot = report.slots[3];
  EXPECT_TRUE(slot.On());
  EXPECT_EQ(slot.model.text, "Banshee");
  ASSERT_EQ(slot.emitters.size(), 4u);
  EXPECT_FALSE(slot.emitters[0].On());
  EXPECT_TRUE(slot.emitters[0].values.empty()) << "an emitter that is off has its values unread";
  // Emitter 2 of the file. Its values keep a fixed order whatever the file holds: x2, y2 and z2
  // come first and rz2 is last, at index 5.
  const auto& values = slot.emitters[1].values;
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(values[0].text, "-1.2345");
  // The number is converted from the cut text, so the digits 678 are lost to it as well.
  EXPECT_EQ(values[0].converted, -1.2345f);
  EXPECT_EQ(values[1].converted, 1000.0f);
  EXPECT_EQ(values[2].converted, 0.0f);
  EXPECT_TRUE(values[2].FromFile()) << "an empty value is the file's, not the default";
  // The same 0 as z2 gives, but here from the default, so only FromFile tells the two apart.
  EXPECT_EQ(values[3].converted, 0.0f);
  EXPECT_FALSE(values[3].FromFile());
  EXPECT_EQ(values[5].converted, 45.0f);
  EXPECT_TRUE(slot.emitters[2].On());
  // The file sets none of emitter 3's values, yet being on is enough for all six to be read.
  EXPECT_TRUE(slot.emitters[2].values.size() == 6u);

  for (const auto& other : report.slots) {
    if (&other == &slot) continue;
    EXPECT_FALSE(other.On());
    // A slot that is off still reports its model, here the default.
    EXPECT_EQ(other.model.text, "Turismo");
    EXPECT_TRUE(other.emitters.empty()) << "a slot that is off has its emitters unread";
  }
}

TEST(CheckerValues, TheLegacyBuildHasNoBaseGameGaugeSwitch) {
  const auto report = Check("", Build::BoostLegacy);
  // One fewer than the thirteen for Build::Nitro, with NitroLimit now last.
  ASSERT_EQ(report.defaults.size(), 12u);
  EXPECT_EQ(report.defaults.back().read.name, "NitroLimit");
}

TEST(CheckerFile, AFileThatCannotBeReadGivesNoReport) {
  EXPECT_FALSE(checker::CheckSettingsFile("/nonexistent/nitro.ini", Build::Nitro).has_value());
  // On some platforms a folder can be opened like a file and fails only when read, so it is tried
  // separately from a missing path.
  EXPECT_FALSE(
      checker::CheckSettingsFile(std::filesystem::temp_directory_path().string(), Build::Nitro)
          .has_value())
      << "a folder is no settings file";
}

// ---- The program itself ----

ProgramRun RunChecker(const std::vector<std::string>& arguments) {
  // Standard error is kept out of the captured output, so that the JSON tests parse the report
  // alone.
  return RunProgram(NITRO_CHECK, arguments, {.errors = ErrorStream::Dropped});
}

TEST(CheckerProgram, ExitsZeroWhenCleanOneWithWarningsTwoWhenUnreadable) {
  // The rows below hold only paths, so both files must live until the loop has run.
  const SettingsFile clean("[Defaults]\nNitroLimit=1\n");
  const SettingsFile broken("[Defaults]\nNitroLimit=2\n");
  // The last row names a readable, clean file: an unknown build name alone is enough for status 2.
  const struct {
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {{clean.Path()}, 0},
      {{broken.Path()}, 1},
      {{"--build", "boostlegacy", clean.Path()}, 0},
      {{"/nonexistent/nitro.ini"}, 2},
      {{"--build", "nitro3", clean.Path()}, 2},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(RunChecker(row.arguments).status, row.status)
        << ::testing::PrintToString(row.arguments);
  }
}

TEST(CheckerProgram, TextReportNamesTheLineAndTheKeyOfEachWarning) {
  const SettingsFile broken("[Defaults]\nNitroEnable=120\nNitroHColor2=300\n");
  const ProgramRun result = RunChecker({broken.Path()});
  EXPECT_NE(result.output.find("line 3: [Defaults] NitroHColor2 is 300"), std::string::npos)
      << result.output;
  // NitroEnable=120 gives no warning, so this text shows that the report also lists proper values,
  // with the key's name beside the code.
  EXPECT_NE(result.output.find("120 (F9)"), std::string::npos) << result.output;
}

TEST(CheckerProgram, JsonCarriesTheStatusTheValuesAndTheWarnings) {
  const SettingsFile broken("[Defaults]\nNitroLimit=2\n[Nitro1]\nEnable=1\nEnable1=1\nx1=0.25\n");
  const ProgramRun result = RunChecker({"--json", "--build", "boostlegacy", broken.Path()});
  EXPECT_EQ(result.status, 1);
  // With exceptions off, broken JSON comes back as a discarded value, so the ASSERT below can
  // print the output instead of the test ending in a throw.
  const auto json = nlohmann::json::parse(result.output, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << result.output;
  EXPECT_EQ(json["build"], "boostlegacy");
  EXPECT_EQ(json["status"], 1);
  EXPECT_EQ(json["defaults"].size(), 12u);
  EXPECT_EQ(json["defaults"][11]["key"], "NitroLimit");
  EXPECT_EQ(json["defaults"][11]["value"], 2);
  EXPECT_EQ(json["defaults"][11]["line"], 2);
  EXPECT_EQ(json["defaults"][0]["source"], "default");
  EXPECT_EQ(json["slots"][0]["on"], true);
  // 0.25 is exact in binary, so it compares equal whether it passed through float or double.
  EXPECT_EQ(json["slots"][0]["emitters"][0]["values"][0]["value"], 0.25);
  ASSERT_EQ(json["warnings"].size(), 1u);
  EXPECT_EQ(json["warnings"][0]["kind"], "limit-mode");
  EXPECT_EQ(json["warnings"][0]["line"], 2);

  // With --json, a file that cannot be read must still yield a JSON object carrying the status,
  // not bare text or nothing.
  const ProgramRun unreadable = RunChecker({"--json", "/nonexistent/nitro.ini"});
  EXPECT_EQ(unreadable.status, 2);
  const auto error = nlohmann::json::parse(unreadable.output, nullptr, false);
  ASSERT_FALSE(error.is_discarded()) << unreadable.output;
  EXPECT_EQ(error["status"], 2);
}

TEST(CheckerProgram, JsonIsValidUtf8WhateverBytesTheFileHolds) {
  std::string bytes = "[Nitro1]\nEnable=1\nModel=Caf\xE9\n[\x80\x9F\xFF]\n";
  // The run of bytes holds CR, LF, brackets, an equals sign and a semicolon, so it breaks into
  // several odd lines. The counter is an int because a byte could never reach 256 and end the
  // loop.
  for (int byte = 1; byte < 256; ++byte) bytes += static_cast<char>(byte);
  const SettingsFile odd(bytes);
  const ProgramRun result = RunChecker({"--json", odd.Path()});
  EXPECT_EQ(result.status, 1);
  // The parser rejects ill-formed UTF-8, so a successful parse is itself the proof that no raw
  // byte of the file got through.
  const auto json = nlohmann::json::parse(result.output, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << result.output;
  EXPECT_EQ(json["slots"][0]["model"]["value"], "Caf\u00e9")
      << "the file's ANSI text is reported in UTF-8";
}

}  // namespace
