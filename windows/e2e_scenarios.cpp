// The end-to-end drives: boosting in limit mode, the hotkeys, leaving the car and getting back
// in, custom slots, the base game and both episodes, and effects from every kind of emitter
// source (a table model, a custom slot, the bounding-box fallback, the two hard-coded models).
#include "windows/e2e_scenarios.h"

#include <exception>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "simhost/script_hook_driver.h"

namespace e2e {
namespace {

using sim::PlayerPlace;
using sim::SimHost;

// Key codes of the default hotkeys.
constexpr std::int32_t kToggleKey = 120;
constexpr std::int32_t kRefillKey = 84;
constexpr std::int32_t kModifierKey = 165;
constexpr std::int32_t kReloadKey = 71;
constexpr std::int32_t kRightControl = 0xA3;

// These hashes go to the host as they are, while Banshee, Comet and Infernus go through
// ModelHashOfName so that they match the names in the settings text.
constexpr std::uint32_t kTableModel = 0x4B5C5320;
constexpr std::uint32_t kExtraSwitchedModel = 0xDB20A373;
constexpr std::uint32_t kOverrideModel = 0xCADD5D2D;
constexpr std::uint32_t kUnlistedModel = 0x0BADCAFE;

constexpr float kBoostSpeed = 20.0f;
constexpr float kSlowSpeed = 10.0f;
// Frames enough for the hotkey lock-out to pass at the host's frame time.
constexpr int kLockOutFrames = 10;

// Both texts end with a newline, so a scenario can append a section such as [Nitro1] directly
// behind them.
constexpr const char* kEnabled = "[Defaults]\nNitroEnabled=1\n";
constexpr const char* kEnabledWithLimit = "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n";

// Sets the host's state without running a frame, so the change first counts in the next RunFrame
// or RunFrames. The boost control, the extras and the vehicle's existence keep their values. A
// second call in mid-scenario swaps the model under the same driver.
void Drive(SimHost& host, std::uint32_t model, float speed) {
  host.state().place = PlayerPlace::Driving;
  host.state().vehicle.model = model;
  host.state().vehicle.speed = speed;
}

// Holds the boost control for `held` frames, then rolls on released for `rolled` frames.
void BoostPress(SimHost& host, int held, int rolled) {
  host.state().boostHeld = true;
  host.RunFrames(held);
  host.state().boostHeld = false;
  host.RunFrames(rolled);
}

// The low speed stays until the next Drive, so a scenario that goes on boosting has to call Drive
// first.
void SlowDown(SimHost& host) {
  host.state().vehicle.speed = kSlowSpeed;
  host.RunFrames(3);
}

// Presses the keys together for one frame, then lets the lock-out pass.
void PressKeys(SimHost& host, std::initializer_list<std::int32_t> keys) {
  // Every key is held before the one frame runs, so a chord is seen whole in that frame. A press
  // costs 11 frames: 1 with the keys down and 10 with them up.
  for (std::int32_t key : keys) host.keyboard().Hold(key);
  host.RunFrame();
  host.keyboard().ReleaseAll();
  host.RunFrames(kLockOutFrames);
}

// A full gauge drained below the refusal level while boosting, refilled while rolling.
void BoostWithGaugeInLimitMode(SimHost& host, sim::Build build) {
  host.WriteSettings(kEnabledWithLimit);
  host.Load(build);
  Drive(host, kTableModel, kBoostSpeed);
  host.RunFrames(2);
  // 100 frames of boost and 40 of rolling; the shorter press after it starts with whatever those
  // 40 frames gave back.
  BoostPress(host, 100, 40);
  BoostPress(host, 10, 5);
  SlowDown(host);
}

// Starts with NitroEnabled=0, so the first toggle is pressed from the disabled state. The file is
// not written again, so it still says 0 when the reload chord comes.
void Hotkeys(SimHost& host, sim::Build build) {
  host.WriteSettings("[Defaults]\nNitroEnabled=0\n");
  host.Load(build);
  Drive(host, kTableModel, kBoostSpeed);
  host.RunFrames(2);
  PressKeys(host, {kToggleKey});
  BoostPress(host, 5, 2);
  PressKeys(host, {kModifierKey, kRefillKey});
  BoostPress(host, 20, 2);
  // The refill key without its modifier, to be compared with the chord two steps earlier.
  PressKeys(host, {kRefillKey});
  host.keyboard().Tap(kModifierKey);
  PressKeys(host, {kReloadKey});
  PressKeys(host, {kRightControl, kToggleKey});
  PressKeys(host, {kModifierKey, kRefillKey});
  BoostPress(host, 3, 1);
  PressKeys(host, {kToggleKey});
  BoostPress(host, 3, 1);
}

void OnFootAndBack(SimHost& host, sim::Build build) {
  host.WriteSettings(kEnabledWithLimit);
  host.Load(build);
  Drive(host, kTableModel, kBoostSpeed);
  // Set directly instead of through BoostPress, which would release the control: it stays held for
  // 20 frames (5 + 5 + 3 + 5 + 2), across every change of place and the loss of the vehicle.
  host.state().boostHeld = true;
  host.RunFrames(5);
  host.state().place = PlayerPlace::OnFoot;
  host.RunFrames(5);
  host.state().place = PlayerPlace::Passenger;
  host.RunFrames(3);
  host.state().place = PlayerPlace::Driving;
  host.RunFrames(5);
  // The vehicle disappears while the player's place is still Driving, a state that leaving the car
  // does not produce.
  host.state().vehicle.exists = false;
  host.RunFrames(2);
  host.state().vehicle.exists = true;
  host.state().boostHeld = false;
  host.RunFrames(3);
}

// Two slots from the settings file; the file changes and the reload chord reads it again.
void CustomSlots(SimHost& host, sim::Build build) {
  // The numbering has gaps on purpose of coverage: slots 1 and 4, emitters 1 and 3 in the first
  // slot, only emitter 2 in the other. The rotations are mostly left out.
  host.WriteSettings(std::string(kEnabled) +
                     "[Nitro1]\nEnable=1\nModel=Banshee\nEnable1=1\nx1=0.4\ny1=-2.2\nz1=-0.3\n"
                     "rx1=10\nEnable3=1\nx3=-0.4\ny3=-2.2\nz3=-0.3\nrz3=-7.5\n"
                     "[Nitro4]\nEnable=1\nModel=Comet\nEnable2=1\nx2=0.25\ny2=-1.9\nz2=-0.2\n");
  host.Load(build);
  Drive(host, sim::ModelHashOfName("Banshee"), kBoostSpeed);
  BoostPress(host, 4, 2);
  Drive(host, sim::ModelHashOfName("Comet"), kBoostSpeed);
  BoostPress(host, 4, 2);
  // Disables the Banshee's slot and moves the Comet from slot 4 to slot 2 with another emitter.
  // Writing the file is not enough; the chord below has it read.
  host.WriteSettings(std::string(kEnabled) +
                     "[Nitro1]\nEnable=0\nModel=Banshee\n"
                     "[Nitro2]\nEnable=1\nModel=Comet\nEnable4=1\nx4=0.1\ny4=-2.5\nz4=0.1\n");
  host.keyboard().Tap(kModifierKey);
  PressKeys(host, {kReloadKey});
  // The vehicle is still the Comet, so this press meets the moved slot; the Banshee, whose slot is
  // now disabled, follows.
  BoostPress(host, 4, 2);
  Drive(host, sim::ModelHashOfName("Banshee"), kBoostSpeed);
  BoostPress(host, 4, 2);
  SlowDown(host);
}

// The episode is set before Load, so the plug-in starts in it; callers set any other host state
// before calling for the same reason. The drive takes 61 frames: 2 + 20 + 7 + 11 + 7 + 11 + 3.
void PlayEpisode(SimHost& host, sim::Build build, std::int32_t episode, const char* settingsText) {
  host.WriteSettings(settingsText);
  host.state().episode = episode;
  host.Load(build);
  Drive(host, kTableModel, kBoostSpeed);
  host.RunFrames(2);
  BoostPress(host, 15, 5);
  BoostPress(host, 5, 2);
  PressKeys(host, {kModifierKey, kRefillKey});
  BoostPress(host, 5, 2);
  PressKeys(host, {kToggleKey});
  SlowDown(host);
}

// Differs from BaseGameWithNumber only in EFLCDLC=1, so any difference between their two traces
// comes from that key.
void BaseGameWithGaugeTextures(SimHost& host, sim::Build build) {
  PlayEpisode(host, build, 0, "[Defaults]\nNitroEnabled=1\nNitroLimit=1\nEFLCDLC=1\n");
}
void BaseGameWithNumber(SimHost& host, sim::Build build) {
  PlayEpisode(host, build, 0, kEnabledWithLimit);
}
void EpisodeOne(SimHost& host, sim::Build build) {
  host.state().widescreen = true;
  PlayEpisode(host, build, 1, kEnabledWithLimit);
}
void EpisodeTwo(SimHost& host, sim::Build build) {
  host.state().runningScripts.insert("racesp");
  PlayEpisode(host, build, 2, "[Defaults]\nNitroEnabled=1\nNitroLimit=1\nNitroHColor1=200\n");
}

// One boost press on each model, in each episode, so every source of emitters is searched.
void EmitterSources(SimHost& host, sim::Build build) {
  host.WriteSettings(std::string(kEnabled) +
                     "[Nitro2]\nEnable=1\nModel=Infernus\nEnable1=1\nx1=0.3\ny1=-2.1\nz1=-0.35\n");
  // The lower corner, then the upper one. Length and height are not symmetric about zero (-2.3 and
  // 2.4, -0.6 and 0.8), so a mixed-up corner changes the numbers.
  host.state().modelBounds[kUnlistedModel] = {{-0.9f, -2.3f, -0.6f}, {0.9f, 2.4f, 0.8f}};
  host.Load(build);
  const std::uint32_t models[] = {kTableModel, sim::ModelHashOfName("Infernus"), kUnlistedModel,
                                  kExtraSwitchedModel, kOverrideModel};
  // Here the episode changes while the plug-in stays loaded, unlike in PlayEpisode. Three episodes
  // with five models give 15 visits of 7 frames each.
  for (std::int32_t episode : {0, 1, 2}) {
    host.state().episode = episode;
    for (std::uint32_t model : models) {
      Drive(host, model, kBoostSpeed);
      BoostPress(host, 3, 1);
      SlowDown(host);
    }
  }
  // Set only after the loop, which has visited this model with the extras untouched; this last
  // visit repeats it in episode 2 with extras 1 and 5 changed.
  host.state().vehicle.extras[1] = 1;
  host.state().vehicle.extras[5] = 1;
  Drive(host, kExtraSwitchedModel, kBoostSpeed);
  BoostPress(host, 3, 1);
  SlowDown(host);
}

// The entry with the thread reasons and an unknown one registers nothing and answers 1.
void EntryReasons(SimHost& host, sim::Build build) {
  host.WriteSettings(kEnabled);
  host.Load(build);
  for (std::uint32_t reason : {2u, 3u, 7u}) host.CallEntry(reason);
  // Driving on after the extra entry calls puts in the trace how the loaded plug-in behaves once
  // it has received them.
  Drive(host, kTableModel, kBoostSpeed);
  BoostPress(host, 2, 1);
}

// The hook ends the thread through its destructor slot with the delete flag clear; the unload
// then runs the thread's static destructor as always.
void ThreadEndedByTheHook(SimHost& host, sim::Build build) {
  host.WriteSettings(kEnabled);
  host.Load(build);
  Drive(host, kTableModel, kBoostSpeed);
  BoostPress(host, 2, 1);
  // Has to be the last step: the caller unloads next, and the unload must find the thread already
  // ended.
  host.EndThread();
}

// Each name becomes a trace file's name, so it must be unique: a duplicate would overwrite the
// earlier trace.
constexpr Scenario kScenarios[] = {
    {"entry_reasons", &EntryReasons},
    {"thread_ended_by_the_hook", &ThreadEndedByTheHook},
    {"boost_with_gauge_in_limit_mode", &BoostWithGaugeInLimitMode},
    {"hotkeys", &Hotkeys},
    {"on_foot_and_back", &OnFootAndBack},
    {"custom_slots", &CustomSlots},
    {"base_game_gauge_textures", &BaseGameWithGaugeTextures},
    {"base_game_number", &BaseGameWithNumber},
    {"episode_one", &EpisodeOne},
    {"episode_two", &EpisodeTwo},
    {"emitter_sources", &EmitterSources},
};

void WriteTrace(const SimHost& host, const std::filesystem::path& file) {
  // Binary mode keeps each line end a single byte on Windows too, so that traces of both platforms
  // can be compared as files.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const sim::TraceCall& call : host.Trace()) out << sim::FormatCall(call) << '\n';
  for (const std::string& anomaly : host.Anomalies()) out << "anomaly: " << anomaly << '\n';
  // A failed open leaves the stream in its error state through all the writes, so it is caught
  // here as well.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

std::span<const Scenario> Scenarios() {
  return kScenarios;
}

bool WriteScenarioTraces(sim::Build build, const std::filesystem::path& folder) {
  bool allPlayed = true;
  sim::CallRewrites total;
  for (const Scenario& scenario : Scenarios()) {
    try {
      // The counters run on from one scenario to the next, so each scenario's share is a
      // difference: 12 rewritten before and 20 after means 8. Without a counting hook the value is
      // empty and zeros stand in.
      const sim::CallRewrites before = sim::HookCallRewrites().value_or(sim::CallRewrites{});
      SimHost host;
      scenario.play(host, build);
      // Unloading before the trace is written lets the calls made during the unload into it.
      host.Unload();
      WriteTrace(host, folder / (std::string(scenario.name) + ".trace"));
      if (const std::optional<sim::CallRewrites> after = sim::HookCallRewrites()) {
        const unsigned rewritten = after->rewritten - before.rewritten;
        const unsigned direct = after->direct - before.direct;
        std::cout << scenario.name << ": the hook rewrote " << rewritten
                  << " call instructions, and " << direct << " calls went through them\n";
        total = {total.rewritten + rewritten, total.direct + direct};
      }
      // Checked after the trace is written, so a scenario with anomalies still leaves its file to
      // look at.
      if (const auto anomalies = host.Anomalies(); !anomalies.empty()) {
        std::cerr << scenario.name << ": the host reported " << anomalies.size()
                  << " anomalies, the first: " << anomalies.front() << '\n';
        allPlayed = false;
      }
    } catch (const std::exception& error) {
      // A failed scenario does not stop the ones after it, but its rewrites may be missing from
      // the total.
      std::cerr << scenario.name << ": " << error.what() << '\n';
      allPlayed = false;
    }
  }
  // Judged over the whole run, so a scenario with a zero count does not fail by itself. Skipped
  // where the hook reports no counts.
  if (sim::HookCallRewrites() && (total.rewritten == 0 || total.direct == 0)) {
    std::cerr << "the hook rewrote " << total.rewritten << " call instructions and " << total.direct
              << " calls went through them: the plug-in's calls were not rewritten\n";
    allPlayed = false;
  }
  return allPlayed;
}

}  // namespace e2e
