// The settings loaders: what is read, in which order, with which defaults, and what is stored.
// Built once for each build; `legacyBuild` tells which.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hud/hud_textures.h"
#include "settings/settings.h"
#include "shell/build_variant.h"
#include "simhost/sim_host.h"

namespace {

// A freshly loaded library: settings zeroed, slots pending.
class SettingsTest : public ::testing::Test {
 protected:
  // The loaders write to globals that outlive a test, so each test starts by clearing them.
  // `limitMode` and `nitroEnabled` lie outside the `settings` struct and need their own reset.
  // `settingsPending` starts at 1 so that a test can see it drop to 0.
  void SetUp() override {
    std::memset(&settings, 0, sizeof settings);
    std::memset(customSlots, 0, sizeof customSlots);
    limitMode = 0;
    nitroEnabled = false;
    settingsPending = 1;
  }

  // Pairs "section/key" with the default passed in, in call order. String reads are filtered out
  // by function name, so model names and emitter values never show up here.
  std::vector<std::pair<std::string, std::int32_t>> IntReads() const {
    std::vector<std::pair<std::string, std::int32_t>> reads;
    for (const auto& call : host.CallsNamed("GetPrivateProfileIntA")) {
      reads.emplace_back(sim::TextArg(call, 0) + "/" + sim::TextArg(call, 1), sim::IntArg(call, 2));
    }
    return reads;
  }

  // gtest builds a new fixture for each test, so one test's trace and settings text do not reach
  // the next.
  sim::SimHost host;
};

TEST_F(SettingsTest, DefaultsAreReadInOrderFromTheSettingsFileWithTheirDefaults) {
  ReadDefaultSettings();

  std::vector<std::pair<std::string, std::int32_t>> expected = {
      {"Defaults/NitroMaxSpeed", 250}, {"Defaults/NitroEnable", 120},
      {"Defaults/NitroEnabled", 0},    {"Defaults/FastReloadKey", 84},
      {"Defaults/LimitKey1", 165},     {"Defaults/LimitKey2", 84},
      {"Defaults/NitroHColor1", 0},    {"Defaults/NitroHColor2", 255},
      {"Defaults/NitroHColor3", 255},  {"Defaults/ReloadKey1", 165},
      {"Defaults/ReloadKey2", 71},     {"Defaults/NitroLimit", 0},
  };
  // Appended at the end because this key is the last one read, and the comparison is sensitive to
  // order.
  if (!legacyBuild) expected.emplace_back("Defaults/EFLCDLC", 0);
  EXPECT_EQ(IntReads(), expected);
  // This goes over the whole trace, not just the integer reads. Argument 3 is the file name in
  // `GetPrivateProfileIntA` but the buffer size in `GetPrivateProfileStringA`, so a string read or
  // an unrelated host call in `ReadDefaultSettings` would fail here.
  for (const auto& call : host.Trace()) {
    EXPECT_EQ(sim::TextArg(call, 3), "./nitro.ini") << sim::FormatCall(call);
  }
}

TEST_F(SettingsTest, WithoutAFileEverySettingHasItsDefault) {
  ReadDefaultSettings();
  LoadSettings();

  EXPECT_EQ(settings.maxSpeedKmh, 250);
  // The comparison is exact, so the expression has to round as the loader does: 3.6f widened to
  // double, divided in double, then narrowed once to float. Dividing in float could differ in the
  // last bit. 250 km/h gives about 69.44 m/s.
  EXPECT_EQ(settings.maxSpeedMps, static_cast<float>(250 / static_cast<double>(3.6f)));
  EXPECT_EQ(settings.toggleKey, 120);
  EXPECT_EQ(settings.startEnabled, 0);
  EXPECT_EQ(settings.fastReloadKey, 84);
  EXPECT_EQ(settings.limitKey1, 165);
  EXPECT_EQ(settings.limitKey2, 84);
  EXPECT_EQ(settings.hudRed, 0);
  EXPECT_EQ(settings.hudGreen, 255);
  EXPECT_EQ(settings.hudBlue, 255);
  EXPECT_EQ(settings.reloadKey1, 165);
  EXPECT_EQ(settings.reloadKey2, 71);
  EXPECT_EQ(settings.baseGameHud, 0);
  EXPECT_EQ(limitMode, 0);
  EXPECT_FALSE(nitroEnabled);
  EXPECT_EQ(settingsPending, 0);
  for (const CustomSlot& slot : customSlots) {
    EXPECT_EQ(slot.enable, 0);
    // A slot that is off still gets its name and hash, because the slot header is read whatever
    // its switch says.
    EXPECT_STREQ(slot.modelName, "Turismo");
    EXPECT_EQ(slot.modelHash, sim::ModelHashOfName("Turismo"));
  }
}

TEST_F(SettingsTest, TheBaseGameGaugeSwitchExistsOnlyInTheMainBuild) {
  host.WriteSettings("[Defaults]\nEFLCDLC=1\n");
  ReadDefaultSettings();
  // In the legacy build the key is not read, so the field keeps the zero from `SetUp` although the
  // file says 1.
  EXPECT_EQ(settings.baseGameHud, legacyBuild ? 0 : 1);
}

TEST_F(SettingsTest, TopSpeedIsConvertedToMetresPerSecond) {
  const struct {
    const char* text;
    std::int32_t kmh;
  } cases[] = {{"0", 0}, {"180", 180}, {"-36", -36}, {"7", 7}};
  // The conversion happens in `ReadDefaultSettings`, so `LoadSettings` is not needed. The speed is
  // not clamped: -36 km/h becomes about -10 m/s.
  for (const auto& row : cases) {
    host.WriteSettings(std::string("[Defaults]\nNitroMaxSpeed=") + row.text + "\n");
    ReadDefaultSettings();
    EXPECT_EQ(settings.maxSpeedKmh, row.kmh);
    EXPECT_EQ(settings.maxSpeedMps, static_cast<float>(row.kmh / static_cast<double>(3.6f)));
  }
}

TEST_F(SettingsTest, OnlyOneSwitchesNitroOnAtTheStart) {
  const struct {
    const char* value;
    // The rows 2 and -1 rule out a plain non-zero test. "yes" has no leading digits and reads as
    // 0.
    bool enabled;
  } cases[] = {{"1", true}, {"2", false}, {"0", false}, {"-1", false}, {"yes", false}};
  for (const auto& row : cases) {
    // Cleared for each row, so that the true left by the "1" row cannot decide the rows after it.
    nitroEnabled = false;
    host.WriteSettings(std::string("[Defaults]\nNitroEnabled=") + row.value + "\n");
    ReadDefaultSettings();
    LoadSettings();
    EXPECT_EQ(nitroEnabled, row.enabled) << row.value;
  }
}

// The start state loads the gauge textures too, so they are there before any gauge is drawn.
TEST_F(SettingsTest, TheStartStateLoadsTheGaugeTexturesInLimitMode) {
  const struct {
    const char* settings;
    bool loaded;
  } cases[] = {
      {"NitroEnabled=1\nNitroLimit=1\n", true},
      {"NitroEnabled=1\nNitroLimit=0\n", false},
      {"NitroEnabled=0\nNitroLimit=1\n", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.settings);
    host.WriteSettings(std::string("[Defaults]\n") + row.settings);
    ReadDefaultSettings();
    // Drops the calls made so far, so that the count below covers this row's `LoadSettings` alone.
    host.ClearTrace();
    LoadSettings();
    EXPECT_EQ(hudLoaded == 1, row.loaded);
    EXPECT_EQ(host.CallsNamed("LoadTextureDictionary").size(), row.loaded ? 1u : 0u);
    // Without this release the textures of the first row would still be loaded in the second,
    // which expects none.
    ReleaseHudTextures();
  }
}

TEST_F(SettingsTest, SlotsAndEmittersCountAsOnOnlyWhenExactlyOne) {
  host.WriteSettings(
      "[Nitro1]\nEnable=2\nModel=Banshee\nEnable1=1\nx1=1\n"
      "[Nitro2]\nEnable=1\nModel=Comet\nEnable1=2\nx1=1\nEnable2=1\nx2=2.5\n");
  ReadDefaultSettings();
  LoadSettings();

  // The switch is stored as read, 2 and not a normalised 1, so code that uses it has to compare
  // with exactly 1.
  EXPECT_EQ(customSlots[0].enable, 2);
  EXPECT_EQ(customSlots[0].emitters[0].enable, 0)
      << "a slot that is not on has its emitters unread";
  EXPECT_EQ(customSlots[1].enable, 1);
  EXPECT_EQ(customSlots[1].emitters[0].enable, 2);
  EXPECT_EQ(customSlots[1].emitters[0].x, 0.0f)
      << "an emitter that is not on has its values unread";
  EXPECT_EQ(customSlots[1].emitters[1].x, 2.5f);
  // Banshee's name was loaded, but its slot is not on, so the lookup gives -1. The result is a
  // zero-based index: section Nitro2 is slot 1.
  EXPECT_EQ(FindCustomSlot(sim::ModelHashOfName("Banshee")), -1);
  EXPECT_EQ(FindCustomSlot(sim::ModelHashOfName("Comet")), 1);
}

TEST_F(SettingsTest, EmitterValuesKeepSevenCharactersAndConvertAsDecimals) {
  const struct {
    const char* line;  // empty: the key is missing
    float value;
  } cases[] = {
      {"x1=0.45", 0.45f},
      {"x1=-1.2345678", -1.2345f},
      {"x1=1e3", 1000.0f},
      {"x1=abc", 0.0f},
      {"x1=", 0.0f},
      {"", 0.0f},
      {"x1=12345678", 1234567.0f},
      {"x1= -0.5 ", -0.5f},
  };
  // The slot is not cleared between rows, so "x1=abc" after "x1=1e3" also shows that a new load
  // overwrites the old 1000 with 0. The text is cut before it is converted: "-1.2345678" becomes
  // "-1.2345", sign and point included in the seven characters.
  for (const auto& row : cases) {
    host.WriteSettings(std::string("[Nitro1]\nEnable=1\nEnable1=1\n") + row.line + "\n");
    LoadSettings();
    EXPECT_EQ(customSlots[0].emitters[0].x, row.value) << row.line;
  }
}

TEST_F(SettingsTest, ModelNamesKeepSeventyNineCharacters) {
  const std::string longName(100, 'q');
  host.WriteSettings("[Nitro3]\nModel=" + longName + "\n");
  LoadSettings();
  EXPECT_EQ(std::string(customSlots[2].modelName), longName.substr(0, 79));
  // The hash comes from the shortened name, not from the 100 characters in the file, so name and
  // hash stay in step. The slot has no Enable key, which does not matter for its header.
  EXPECT_EQ(customSlots[2].modelHash, sim::ModelHashOfName(longName.substr(0, 79)));
}

TEST_F(SettingsTest, AReloadReadsTheSlotsAgainButLeavesTheDefaultsAlone) {
  host.WriteSettings("[Defaults]\nNitroMaxSpeed=100\nNitroEnable=121\n[Nitro1]\nEnable=1\n");
  ReadDefaultSettings();
  LoadSettings();
  // `LoadSettings` alone is the reload. The copy is taken after the first full load, so a speed of
  // 300 or key 122 from the second file would show up as a difference.
  const NitroSettings before = settings;

  host.WriteSettings("[Defaults]\nNitroMaxSpeed=300\nNitroEnable=122\n[Nitro1]\nEnable=0\n");
  LoadSettings();

  EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0);
  EXPECT_EQ(customSlots[0].enable, 0);
}

TEST_F(SettingsTest, AReloadSwitchesNitroOnAgainAndKeepsTheLiveLimitMode) {
  host.WriteSettings("[Defaults]\nNitroEnabled=1\nNitroLimit=1\n");
  ReadDefaultSettings();
  LoadSettings();
  // Both live values are changed by hand to tell their sources apart. The reload sets
  // `nitroEnabled` again from the stored start setting, while `limitMode` stays 0 although the
  // file still says `NitroLimit=1`.
  nitroEnabled = false;
  limitMode = 0;

  LoadSettings();
  EXPECT_TRUE(nitroEnabled);
  EXPECT_EQ(limitMode, 0);
}

// Per slot: its switch, its model name, then the hash of the name just read.
TEST_F(SettingsTest, SlotHeadersAreReadForEverySlotAndEmittersOnlyWhereOn) {
  host.WriteSettings("[Nitro4]\nEnable=1\nModel=Banshee\nEnable2=1\n");
  LoadSettings();

  std::vector<std::string> keys;
  for (const auto& call : host.Trace()) {
    // A match at position 0 means "starts with", so this takes the integer and the string reads
    // alike. Hashes go into the same list, which pins their place between the reads.
    if (call.name.rfind("GetPrivateProfile", 0) == 0) {
      keys.push_back(sim::TextArg(call, 0) + "/" + sim::TextArg(call, 1));
    } else if (call.name == "GetModelHashFromName") {
      keys.push_back("hash of " + sim::TextArg(call, 0));
    }
  }
  std::vector<std::string> expected;
  for (int slot = 1; slot <= 10; ++slot) {
    expected.push_back("Nitro" + std::to_string(slot) + "/Enable");
    expected.push_back("Nitro" + std::to_string(slot) + "/Model");
    expected.push_back(slot == 4 ? "hash of Banshee" : "hash of Turismo");
  }
  // Emitter reads form a second pass that starts after all ten slot headers. Each of the four
  // switches is read, and the six values follow only the one that is on, here emitter 2.
  for (const char* key :
       {"Enable1", "Enable2", "x2", "y2", "z2", "rx2", "ry2", "rz2", "Enable3", "Enable4"}) {
    expected.push_back(std::string("Nitro4/") + key);
  }
  EXPECT_EQ(keys, expected);
}

}  // namespace
