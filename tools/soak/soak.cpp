// nitro-soak: plays random game sessions on the simulated host for millions of frames, both
// builds and every episode, and checks after every frame the invariants of plugin_watch and that
// the host's live resources stay within what one plug-in can hold; between sessions it checks
// that the process's memory does not grow. A progress line runs on stderr; the figures come on
// stdout at the end. Exits non-zero on the first fault, naming the session and frame.
//
//   nitro-soak --frames 3000000
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/plugin_watch.h"
#include "tools/soak/session_player.h"

namespace {

constexpr sim::Build kBuilds[] = {sim::Build::Nitro, sim::Build::BoostLegacy};
constexpr std::int32_t kEpisodes[] = {0, 1, 2};
// The model names must match kSlotModels in session_player.h, or the player's slot models would no
// longer be the ones configured here.
constexpr const char* kSlots =
    "[Nitro1]\nEnable=1\nModel=Sultan\nEnable1=1\nx1=0.4\ny1=-2.2\nz1=-0.3\nEnable3=1\nx3=-0.4\n"
    "y3=-2.2\nz3=-0.3\nrx3=-10\n[Nitro2]\nEnable=1\nModel=Banshee\n";
constexpr const char* kDefaults[] = {
    "[Defaults]\nNitroEnabled=1\n",
    "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n",
    "[Defaults]\nNitroEnabled=1\nNitroLimit=1\nEFLCDLC=1\nNitroMaxSpeed=120\n",
    "[Defaults]\nNitroLimit=2\n",
};
// Two builds times three episodes make 6. The defaults are not counted: they change after every 6
// sessions, so covering each combination takes 24.
constexpr std::size_t kSessionKinds = std::size(kBuilds) * std::size(kEpisodes);

// What one plug-in can hold at once: the gauge's dictionary and three textures, one host sound.
constexpr std::size_t kMostDictionaries = 1;
constexpr std::size_t kMostTextures = 3;
constexpr std::size_t kMostSounds = 1;
// Memory is measured once every kind of session has run; it may settle by this much.
constexpr double kMemorySlackMiB = 4.0;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kMillisecondsPerHour = 3600.0 * 1000.0;

// Totals and peaks for the whole run; every session adds to the same object.
struct Figures {
  std::uint64_t frames = 0;
  std::uint64_t gameMilliseconds = 0;
  std::uint64_t sessions = 0;
  std::size_t mostEffects = 0;
  std::size_t mostTextures = 0;
  std::size_t mostDictionaries = 0;
  std::size_t mostSounds = 0;
  std::uint64_t pushes = 0;
  std::uint64_t effectStarts = 0;
  std::uint64_t messages = 0;
  double settledMiB = 0.0;
  double lastMiB = 0.0;
};

// The second field of statm is the resident size in pages: 2560 pages of 4096 bytes give 10 MiB.
// If the file cannot be opened, the result is 0.
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  double total = 0.0;
  double resident = 0.0;
  statm >> total >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMiB;
}

// Frames count from 1 within a session; 0 marks a fault found between sessions. The leading
// newline keeps the message off the unfinished progress line.
[[noreturn]] void Fail(const std::string& what, std::uint64_t session, std::uint64_t frame) {
  std::fprintf(stderr, "\nsoak: session %llu, frame %llu: %s\n",
               static_cast<unsigned long long>(session), static_cast<unsigned long long>(frame),
               what.c_str());
  std::exit(1);
}

void CheckResources(const sim::HostResources& resources, Figures& figures, std::uint64_t session,
                    std::uint64_t frame) {
  // Takes the larger of the two lists instead of their sum, so that a sound which is both playing
  // and held counts once.
  const std::size_t sounds =
      std::max(resources.PlayingSounds().size(), resources.HeldSoundIds().size());
  // The peaks are recorded before the limits are tested. Running effects are only recorded; this
  // function sets no limit for them.
  figures.mostEffects = std::max(figures.mostEffects, resources.RunningEffects().size());
  figures.mostTextures = std::max(figures.mostTextures, resources.LoadedTextures().size());
  figures.mostDictionaries =
      std::max(figures.mostDictionaries, resources.LoadedDictionaries().size());
  figures.mostSounds = std::max(figures.mostSounds, sounds);
  if (resources.LoadedDictionaries().size() > kMostDictionaries ||
      resources.LoadedTextures().size() > kMostTextures || sounds > kMostSounds) {
    Fail("the host holds more than one plug-in can", session, frame);
  }
}

class Progress {
 public:
  void Show(const Figures& figures, std::uint64_t total, const std::string& session) {
    const auto now = std::chrono::steady_clock::now();
    // Called every frame, but prints at most once a second, except when the last frame is reached,
    // so the final line shows the full total.
    if (now - shown_ < std::chrono::seconds(1) && figures.frames < total) return;
    shown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The carriage return rewrites the same line, and the trailing spaces cover the end of a
    // slightly longer one. The floor on the seconds avoids a division by zero.
    std::fprintf(
        stderr, "\rsoak: %llu/%llu frames (%.0f%%), %s, %.0f frames/s, %.1f h of game, %.1f MiB   ",
        static_cast<unsigned long long>(figures.frames), static_cast<unsigned long long>(total),
        100.0 * figures.frames / total, session.c_str(), figures.frames / std::max(seconds, 1e-9),
        figures.gameMilliseconds / kMillisecondsPerHour, ResidentMiB());
  }
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point shown_{};
};

// The session number alone picks the configuration. Session 9 gives build 9 % 2 = 1 (BoostLegacy),
// episode 9 / 2 % 3 = 1 and defaults 9 / 6 % 4 = 1. Each session gets a new host, and its settings
// are written before the plug-in is loaded.
void PlaySession(std::uint64_t session, std::uint64_t frames, std::uint64_t seed,
                 std::uint64_t total, Figures& figures, Progress& progress) {
  const sim::Build build = kBuilds[session % std::size(kBuilds)];
  const std::int32_t episode = kEpisodes[session / std::size(kBuilds) % std::size(kEpisodes)];
  const std::string settings =
      std::string(kDefaults[session / kSessionKinds % std::size(kDefaults)]) + kSlots;
  const std::string name = "session " + std::to_string(session) + ": " +
                           std::string(sim::BuildName(build)) + " episode " +
                           std::to_string(episode);

  sim::SimHost host;
  // The player and the counters take each call from the callback below, so no stored trace is
  // needed over so many frames.
  host.KeepTrace(false);
  host.WriteSettings(settings);
  const PluginProbe& probe = plugin_watch::LoadProbed(host, build);
  host.state().episode = episode;
  // Seed 1 and session 5 give 1000008. The wide factor keeps the sessions of neighbouring seeds
  // from sharing a value unless a run passes a million sessions.
  soak::SessionPlayer player(host, seed * 1000003 + session);
  host.OnCall([&player, &figures](const sim::TraceCall& call) {
    player.Heard(call);
    // Each comparison adds 0 or 1. The counts depend on these exact call names; a renamed call
    // would silently leave its figure at 0.
    figures.pushes += call.Is("ApplyForceToVehicle");
    figures.effectStarts += call.Is("StartEffectOnVehicle");
    figures.messages += call.Is("ShowMessage");
  });

  for (std::uint64_t frame = 1; frame <= frames; ++frame) {
    // The order matters: the player sets keys, speed and frame time first, the host then runs the
    // frame on them, and the checks look at the result.
    player.Advance();
    host.RunFrame();
    // Counted before the progress call, which recognises the last frame by this figure reaching
    // the total.
    ++figures.frames;
    figures.gameMilliseconds += host.state().frameMilliseconds;
    const std::vector<std::string> violations = plugin_watch::Violations(host, probe);
    // Only the first violation is printed, since Fail ends the process.
    if (!violations.empty()) Fail(violations.front(), session, frame);
    CheckResources(host.Resources(), figures, session, frame);
    progress.Show(figures, total, name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Plays random game sessions on the simulated host and checks every frame."};
  std::uint64_t total = 3'000'000;
  std::uint64_t sessionFrames = 100'000;
  std::uint64_t seed = 1;
  app.add_option("--frames", total, "frames in all")->check(CLI::PositiveNumber);
  // Zero must be refused: sessions without frames would never advance the total, and the loop in
  // main would not end.
  app.add_option("--session-frames", sessionFrames, "frames per game session")
      ->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "seed of the random sessions");
  CLI11_PARSE(app, argc, argv);

  Figures figures;
  Progress progress;
  for (std::uint64_t session = 0; figures.frames < total; ++session) {
    // The last session is cut to what remains: 250,000 frames in sessions of 100,000 run as
    // 100,000, 100,000 and 50,000.
    PlaySession(session, std::min(sessionFrames, total - figures.frames), seed, total, figures,
                progress);
    ++figures.sessions;
    figures.lastMiB = ResidentMiB();
    // The baseline is taken once, after the sixth session. Later sessions are compared with it and
    // not with their predecessor, so a small leak in each one still adds up to a fault. A run of
    // six sessions or fewer makes no comparison.
    if (figures.sessions == kSessionKinds) figures.settledMiB = figures.lastMiB;
    if (figures.sessions > kSessionKinds &&
        figures.lastMiB > figures.settledMiB + kMemorySlackMiB) {
      Fail("the process grew to " + std::to_string(figures.lastMiB) + " MiB", session, 0);
    }
  }

  // The leading newline ends the progress line, in case both streams go to the same terminal.
  std::printf(
      "\nsoak: %llu frames, %.1f hours of game time, %llu sessions (both builds, episodes "
      "0 to 2), %.0f s\n",
      static_cast<unsigned long long>(figures.frames),
      figures.gameMilliseconds / kMillisecondsPerHour,
      static_cast<unsigned long long>(figures.sessions), progress.Seconds());
  std::printf("soak: %llu boosting frames, %llu looped effects started, %llu hotkey messages\n",
              static_cast<unsigned long long>(figures.pushes),
              static_cast<unsigned long long>(figures.effectStarts),
              static_cast<unsigned long long>(figures.messages));
  // Reaching this line is the proof of its claim, because any violation would have ended the
  // process in Fail.
  std::printf(
      "soak: no invariant broken; most live at once: %zu effects, %zu textures, %zu "
      "dictionaries, %zu host sounds\n",
      figures.mostEffects, figures.mostTextures, figures.mostDictionaries, figures.mostSounds);
  std::printf(
      "soak: process memory %.1f MiB once every kind of session had run, %.1f MiB at the "
      "end\n",
      figures.settledMiB, figures.lastMiB);
  return 0;
}
