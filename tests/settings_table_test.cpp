// The settings checker's table of keys against the plug-in's own loaders: with every slot and
// every emitter switched on, the loaders must make exactly the reads the table lists, in the
// same order, with the same defaults and buffer sizes. Built once for each build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "shell/build_variant.h"
#include "simhost/sim_host.h"
#include "tools/nitro-check/settings_keys.h"

namespace {

// One read as "section/key default size", size 0 for an integer read.
std::string Describe(const std::string& section, const std::string& key,
                     const std::string& defaultText, std::int64_t size) {
  return section + "/" + key + " default " + defaultText + " size " + std::to_string(size);
}

std::vector<std::string> PluginReads(const sim::SimHost& host) {
  std::vector<std::string> reads;
  for (const auto& call : host.Trace()) {
    if (call.name == "GetPrivateProfileIntA") {
      reads.push_back(Describe(sim::TextArg(call, 0), sim::TextArg(call, 1),
                               std::to_string(sim::IntArg(call, 2)), 0));
    } else if (call.name == "GetPrivateProfileStringA") {
      reads.push_back(Describe(sim::TextArg(call, 0), sim::TextArg(call, 1), sim::TextArg(call, 2),
                               sim::IntArg(call, 3)));
    }
  }
  return reads;
}

std::vector<std::string> TableReads() {
  const checker::Build build = legacyBuild ? checker::Build::BoostLegacy : checker::Build::Nitro;
  std::vector<std::string> reads;
  for (const checker::SettingRead& read : checker::AllReads(build)) {
    reads.push_back(Describe(read.section, read.name, read.key->defaultText, read.key->textSize));
  }
  return reads;
}

// Every slot and every emitter on, so that every conditional read happens.
std::string EverythingOn() {
  std::string text;
  for (int slot = 1; slot <= kCustomSlotCount; ++slot) {
    text += "[Nitro" + std::to_string(slot) + "]\nEnable=1\n";
    for (int emitter = 1; emitter <= kCustomEmittersPerSlot; ++emitter) {
      text += "Enable" + std::to_string(emitter) + "=1\n";
    }
  }
  return text;
}

TEST(SettingsTable, ListsExactlyTheReadsOfThePluginLoaders) {
  sim::SimHost host;
  host.WriteSettings(EverythingOn());
  std::memset(customSlots, 0, sizeof customSlots);
  ReadDefaultSettings();
  LoadSettings();

  const std::vector<std::string> plugin = PluginReads(host);
  const std::vector<std::string> table = TableReads();
  const auto [pluginRead, tableRead] =
      std::mismatch(plugin.begin(), plugin.end(), table.begin(), table.end());
  EXPECT_TRUE(pluginRead == plugin.end() && tableRead == table.end())
      << "first difference: the plug-in reads "
      << (pluginRead == plugin.end() ? "nothing more" : *pluginRead) << ", the table lists "
      << (tableRead == table.end() ? "nothing more" : *tableRead);
  EXPECT_EQ(plugin.size(), table.size());
}

TEST(SettingsTable, TheSlotCountsMatchThePlugin) {
  EXPECT_EQ(checker::kSlotCount, kCustomSlotCount);
  EXPECT_EQ(checker::kEmittersPerSlot, kCustomEmittersPerSlot);
}

}  // namespace
