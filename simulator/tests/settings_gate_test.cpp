// The refusal of a drive for its settings: nitro-sim's error and the words a view of the drive
// shows are one text, which names a few refused lines and counts the rest.
#include <gtest/gtest.h>

#include <string>

#include "simulator/settings_gate.h"

namespace {

using simulator::SettingsSource;

// `count` keys nitro-sim refuses, on lines 2 onwards, after a clean first line.
SettingsSource UnknownKeys(int count) {
  SettingsSource settings{"[Defaults]\n", "drive.toml", 10};
  for (int number = 1; number <= count; ++number) {
    settings.text += "Unknown" + std::to_string(number) + "=1\n";
  }
  return settings;
}

TEST(Refusal, IsOneTextForTheCommandLineAndForAView) {
  const struct {
    int refused;
    const char* ending;
  } rows[] = {
      {1, "drive.toml:11: [Defaults] Unknown1 is never read"},
      {3, "drive.toml:13: [Defaults] Unknown3 is never read"},
      {4, "drive.toml:13: [Defaults] Unknown3 is never read; and 1 more"},
      {2000, "drive.toml:13: [Defaults] Unknown3 is never read; and 1997 more"},
  };
  for (const auto& row : rows) {
    const SettingsSource settings = UnknownKeys(row.refused);
    const std::string shown =
        simulator::RefusalMessage(simulator::SettingsFindings(settings, sim::Build::Nitro));
    EXPECT_TRUE(shown.ends_with(row.ending)) << shown;
    try {
      simulator::CheckSettings(settings, sim::Build::Nitro);
      ADD_FAILURE() << "a drive with " << row.refused << " refused lines went on";
    } catch (const simulator::ScenarioError& error) {
      EXPECT_EQ(shown, std::string("nitro-sim refuses to drive with ") + error.what());
      EXPECT_EQ(error.Place().line, 11);
    }
  }
}

TEST(Refusal, IsEmptyWhenNothingStopsTheDrive) {
  const SettingsSource settings{"[Defaults]\nNitroHColor1=300\n", "drive.toml", 1};
  const auto findings = simulator::SettingsFindings(settings, sim::Build::Nitro);
  ASSERT_FALSE(findings.empty()) << "a colour out of range is a warning";
  EXPECT_EQ(simulator::RefusalMessage(findings), "");
}

}  // namespace
