// Loading and unloading the plug-in libraries as the game does, in both builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "simhost/sim_host.h"

namespace {

class PluginLoad : public ::testing::TestWithParam<sim::Build> {
 protected:
  // The calls of the load, one name each, settings reads folded into one entry per run.
  std::vector<std::string> FoldedNames() const {
    std::vector<std::string> names;
    for (const auto& call : host.Trace()) {
      const std::string name = call.name == "GetPrivateProfileIntA" ? "settings read" : call.name;
      if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
  }

  sim::SimHost host;
};

TEST_P(PluginLoad, ReadsTheSettingsThenBuildsTheThreadThenRegistersIt) {
  host.Load(GetParam());

  EXPECT_EQ(FoldedNames(), (std::vector<std::string>{
                               "settings read",
                               "ScriptThread::ScriptThread",
                               "ScriptThread::SetName",
                               "ScriptHookManager::RegisterThread",
                               "DllMain",
                           }));
  EXPECT_EQ(host.ThreadName(), "Nitro");
  ASSERT_NE(host.RegisteredThread(), nullptr);
  for (const auto& call : host.Trace()) {
    EXPECT_EQ(call.hash, 0u) << "no native runs at load: " << sim::FormatCall(call);
  }
}

TEST_P(PluginLoad, TheEntryRegistersOnlyOnProcessAttachAndNeverFails) {
  host.Load(GetParam());
  for (std::uint32_t reason : {2u, 3u, 7u}) {
    EXPECT_EQ(host.CallEntry(reason), 1) << reason;
  }
  EXPECT_EQ(host.CallsNamed("ScriptHookManager::RegisterThread").size(), 1u);
  EXPECT_TRUE(host.Anomalies().empty());

  // The unload: the entry is told the process detaches and registers nothing, and the thread is
  // destroyed once. In which order the two are recorded is the loader's business.
  host.ClearTrace();
  host.Unload();
  std::vector<std::string> names;
  for (const auto& call : host.Trace()) names.push_back(call.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DllMain", "ScriptThread::~ScriptThread"}));
  const auto entries = host.CallsNamed("DllMain");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(sim::IntArg(entries[0], 0), 0);
  EXPECT_EQ(std::get<std::int32_t>(*entries[0].answer), 1);
}

TEST_P(PluginLoad, EveryLoadStartsFromFreshState) {
  host.Load(GetParam());
  host.RunFrames(2);
  host.Unload();
  host.ClearTrace();

  host.Load(GetParam());
  host.RunFrame();

  EXPECT_EQ(host.CallsNamed("ScriptThread::ScriptThread").size(), 1u);
  const auto slotReads = host.CallsInFrame(1);
  ASSERT_FALSE(slotReads.empty());
  EXPECT_EQ(sim::TextArg(slotReads.front(), 0), "Nitro1")
      << "the custom slots are pending again on the first frame of a new load";
}

// The hook's members receive the object's address as the plug-in passes it; were the two to
// disagree on how a member is called, the hook would see another address.
TEST(HookProtocol, MembersCalledOnAnotherObjectThanTheConstructedThreadAreReported) {
  sim::SimHost host;
  alignas(ScriptThread) unsigned char objects[2][sizeof(ScriptThread)];
  auto* constructed = reinterpret_cast<ScriptThread*>(objects[0]);
  auto* other = reinterpret_cast<ScriptThread*>(objects[1]);
  char name[] = "Nitro";

  host.ThreadConstructed(constructed);
  host.ThreadNamed(constructed, name);
  host.RegisterThread(constructed);
  EXPECT_TRUE(host.Anomalies().empty());

  host.ThreadNamed(other, name);
  host.RegisterThread(other);
  EXPECT_EQ(host.Anomalies(),
            (std::vector<std::string>{
                "ScriptThread::SetName on an object that was not constructed as a thread",
                "ScriptHookManager::RegisterThread on an object that was not constructed as a "
                "thread",
                "a second script thread was registered",
            }));
}

INSTANTIATE_TEST_SUITE_P(Builds, PluginLoad,
                         ::testing::Values(sim::Build::Nitro, sim::Build::BoostLegacy),
                         [](const auto& build) {
                           return std::string(sim::BuildName(build.param));
                         });

}  // namespace
