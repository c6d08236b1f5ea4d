// nitro-sim with scenario and settings files that are wrong: each is refused with exit status
// 2 and a message that names the file, the line and the problem; nothing runs, nothing crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "simulator/tests/run_simulator.h"

namespace {

namespace fs = std::filesystem;

// Runs the simulator on faulty files and judges it by exit status and output alone. A table holds
// the faults that lie in a single scenario text, and one parameterised test writes each to a file
// and checks it. Tests with a separate settings file share the same fixture, whose temporary
// folder is made before and removed after each of its tests. A scenario file that does not exist
// needs no folder and is tested apart.
constexpr int kBadInput = 2;

// The name serves as file stem and test name, so it must be unique and hold only letters, digits
// and underscores. The problem need only be a part of the message.
struct BadFile {
  const char* name;
  const char* scenario;
  int line;  // the line the message must point at; 0 for the file as a whole
  const char* problem;
};

// A complete scenario starts with these two lines; the cases add the faulty part below them.
#define HEAD "seconds = 2\nepisode = 1\n"

const BadFile kBadFiles[] = {
    {"toml_syntax", HEAD "speed = \n", 3, "expected"},
    {"unknown_top_key", HEAD "epsiode = 2\n", 3, "unknown key 'epsiode'"},
    {"unknown_segment_key", HEAD "[[from]]\nsecond = 0\nspeeed = 3\n", 5, "unknown key 'speeed'"},
    {"wrong_kind", HEAD "[[from]]\nsecond = 0\nboost = \"yes\"\n", 5, "true or false"},
    {"out_of_range", HEAD "[physics]\n[[from]]\nsecond = 0\nthrottle = 2\n", 6, "from -1 to 1"},
    {"throttle_without_physics", HEAD "[[from]]\nsecond = 0\nthrottle = 1\n", 5, "[physics]"},
    {"segment_after_end", HEAD "[[from]]\nsecond = 30\n", 4, "after the drive's last frame"},
    {"segment_without_time", HEAD "[[from]]\nboost = true\n", 3, "needs a 'second' or a 'frame'"},
    {"unknown_key_name", HEAD "[[from]]\nsecond = 0\nhold = [\"F99\"]\n", 5, "unknown key name"},
    {"unknown_place", HEAD "[[from]]\nsecond = 0\nplace = \"roof\"\n", 5, "\"on_foot\""},
    {"no_length", "episode = 1\n", 1, "needs a length"},
    {"bad_build", HEAD "build = \"turbo\"\n", 3, "\"boostlegacy\""},
    {"missing_settings_file", HEAD "settings_file = \"absent.ini\"\n", 3, "does not exist"},
    {"settings_line_without_equals", HEAD "settings = \"\"\"\n[Defaults]\nNitroLimit 1\n\"\"\"\n",
     5, "is never read"},
    {"settings_value_not_a_number", HEAD "settings = \"\"\"\n[Defaults]\nNitroLimit=yes\n\"\"\"\n",
     5, "not a whole number"},
    {"settings_key_before_section", HEAD "settings = \"\"\"\nNitroLimit=1\n\"\"\"\n", 4,
     "before any section"},
    {"settings_coordinate_not_a_number",
     HEAD "settings = \"\"\"\n[Nitro1]\nEnable=1\nEnable1=1\nx1=left\n\"\"\"\n", 7, "not a number"},
};

// The TEST_F cases reuse the folder but have no parameter, so they must not call GetParam.
class BadScenario : public ::testing::TestWithParam<BadFile> {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("nitro-sim-bad-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_P(BadScenario, IsRefusedWithTheFileTheLineAndTheProblem) {
  const BadFile& bad = GetParam();
  const fs::path file = folder_ / (std::string(bad.name) + ".toml");
  // The unnamed stream closes at the end of the statement, so the text is written out before the
  // simulator reads it.
  std::ofstream(file) << bad.scenario;

  const ProgramRun outcome = RunSimulator({"--quiet", "--scenario", file.string()});

  EXPECT_EQ(outcome.status, kBadInput) << outcome.output;
  std::string place = file.string() + ":";
  if (bad.line) place += std::to_string(bad.line) + ":";
  EXPECT_NE(outcome.output.find(place), std::string::npos)
      << "expected " << place << " in: " << outcome.output;
  EXPECT_NE(outcome.output.find(bad.problem), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.output.find("Summary"), std::string::npos) << "no drive may run";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadScenario, ::testing::ValuesIn(kBadFiles),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(BadScenario, ABadLineOfASeparateSettingsFileIsNamedInThatFile) {
  const fs::path settings = folder_ / "bad.ini";
  std::ofstream(settings) << "[Defaults]\nNitroEnabled=1\nNitroLimt=1\n";
  const fs::path file = folder_ / "drive.toml";
  std::ofstream(file) << HEAD "settings_file = \"bad.ini\"\n";

  const ProgramRun outcome = RunSimulator({"--scenario", file.string()});

  EXPECT_EQ(outcome.status, kBadInput);
  EXPECT_NE(outcome.output.find(settings.string() + ":3: [Defaults] NitroLimt is never read"),
            std::string::npos)
      << outcome.output;
}

// A file with thousands of lines nitro-sim refuses gets one message: the first few lines it
// refuses, each at its place, and how many more there are.
TEST_F(BadScenario, ManyRefusedLinesAreSummedUpInOneMessage) {
  const fs::path settings = folder_ / "many.ini";
  std::ofstream lines(settings);
  lines << "[Defaults]\n";
  for (int number = 1; number <= 2000; ++number) lines << "Unknown" << number << "=1\n";
  // This stream stays in scope, so without the close its buffered last lines could be missing when
  // the simulator reads the file.
  lines.close();
  const fs::path file = folder_ / "drive.toml";
  std::ofstream(file) << HEAD "settings_file = \"many.ini\"\n";

  const ProgramRun outcome = RunSimulator({"--scenario", file.string()});

  EXPECT_EQ(outcome.status, kBadInput);
  const std::string place = settings.string() + ":";
  for (const int line : {2, 3, 4}) {
    EXPECT_NE(outcome.output.find(place + std::to_string(line) + ": [Defaults] Unknown"),
              std::string::npos)
        << line;
  }
  EXPECT_EQ(outcome.output.find(place + "5:"), std::string::npos) << outcome.output;
  // 2000 refused lines less the 3 named leave 1997.
  EXPECT_NE(outcome.output.find("; and 1997 more"), std::string::npos) << outcome.output;
  // The first and last position differ as soon as the prefix is printed twice.
  EXPECT_EQ(outcome.output.find("nitro-sim: error:"), outcome.output.rfind("nitro-sim: error:"))
      << "said once";
}

TEST(BadScenarioFile, AMissingScenarioFileIsNamed) {
  const ProgramRun outcome = RunSimulator({"--scenario", "/nonexistent/drive.toml"});
  EXPECT_EQ(outcome.status, kBadInput);
  EXPECT_NE(outcome.output.find("/nonexistent/drive.toml"), std::string::npos) << outcome.output;
}

}  // namespace
