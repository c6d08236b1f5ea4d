// What nitro-sim writes besides the terminal: the JSON Lines trace and the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/tests/run_simulator.h"

namespace {

namespace fs = std::filesystem;

// The tests run the built program on one sample scenario and look only at its exit status, its
// printed output and the files it leaves. Each test gets a fresh folder from the fixture, passes
// its path on the command line, reads the files back whole and checks them as plain text or bytes.
const std::string kScenario = std::string(SCENARIO_DIR) + "/base_game_number.toml";

// Binary mode keeps the bytes unchanged, which the PNG signature needs. A file that cannot be
// opened reads as an empty string, so its absence shows up in the caller's checks.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class Outputs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    folder_ = fs::temp_directory_path() / ("nitro-sim-out-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(Outputs, TheTraceIsOneJsonObjectPerCallAndTheSameOnEveryRun) {
  const fs::path first = folder_ / "first.jsonl";
  const fs::path second = folder_ / "second.jsonl";
  ASSERT_EQ(RunSimulator({"-q", "-s", kScenario, "--trace", first.string()}).status, 0);
  ASSERT_EQ(RunSimulator({"-q", "-s", kScenario, "--trace", second.string()}).status, 0);

  const std::string text = ReadFile(first);
  EXPECT_EQ(text, ReadFile(second)) << "a drive traces the same calls every time";
  std::istringstream lines(text);
  std::string line;
  std::uint64_t lastFrame = 0;
  std::vector<nlohmann::json> pushes;
  while (std::getline(lines, line)) {
    const auto call = nlohmann::json::parse(line);
    ASSERT_EQ(call.size(), 5u) << line;
    // Several calls may share a frame, so the number may stay equal but must not fall.
    EXPECT_GE(call.at("frame").get<std::uint64_t>(), lastFrame) << line;
    lastFrame = call.at("frame").get<std::uint64_t>();
    EXPECT_TRUE(call.at("args").is_array()) << line;
    if (call.at("name") == "ApplyForceToVehicle") pushes.push_back(call);
  }
  // Must hold before front() is used below, and it also rules out two empty traces passing as
  // equal.
  ASSERT_FALSE(pushes.empty());
  EXPECT_EQ(pushes.front().at("hash"), "0x3343A65B");
  // 0.6 in single precision times 25 m/s, rounded to single precision: the float's shortest
  // decimal, not its binary expansion.
  EXPECT_EQ(pushes.front().at("args").at(3).dump(), "15.000001");
}

TEST_F(Outputs, ThePicturesAreWrittenAsSvgAndPngAndTheirFolderIsNamedLast) {
  const ProgramRun outcome = RunSimulator({"-s", kScenario, "--out", folder_.string()});
  ASSERT_EQ(outcome.status, 0) << outcome.output;

  for (const char* stem : {"chart", "gauge-frame-16", "gauge-frame-91", "exhaust"}) {
    const std::string svg = ReadFile(folder_ / (std::string(stem) + ".svg"));
    const std::string png = ReadFile(folder_ / (std::string(stem) + ".png"));
    EXPECT_NE(svg.find("<svg"), std::string::npos) << stem;
    // These eight bytes are the PNG signature. The hex escape ends before the P, which is no hex
    // digit.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << stem;
  }
  const std::string ending =
      "in " + folder_.string() + ":\n  chart gauge-frame-16 gauge-frame-91 exhaust\n";
  // Nothing may be printed after the list, and the names must keep this order.
  EXPECT_TRUE(outcome.output.ends_with(ending)) << outcome.output;
}

}  // namespace
