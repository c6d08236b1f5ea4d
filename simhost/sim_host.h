// The simulated game host: loads a plug-in library as the game would, calls its thread once per
// frame, answers every native from the game state that tests and scenarios set, stands in for
// the keyboard and the sound service, keeps the live host resources and records every call.
//
//   sim::SimHost host;
//   host.WriteSettings("[Defaults]\nNitroEnabled=1\n");
//   host.Load(sim::Build::Nitro);
//   host.state().vehicle.speed = 20.0f;
//   host.state().boostHeld = true;
//   host.RunFrames(10);
//   host.CallsNamed("ApplyForceToVehicle");
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "simhost/game_state.h"
#include "simhost/host_resources.h"
#include "simhost/keyboard.h"
#include "simhost/native_catalogue.h"
#include "simhost/plugin_library.h"
#include "simhost/trace.h"
#include "simhost/working_folder.h"
#include "standin/platform_backend.h"

namespace sim {

enum class Build { Nitro, BoostLegacy };

std::string_view BuildName(Build build);
// The built library of a plug-in build: the folder of SIM_PLUGIN_DIR, or the one the project
// was built in.
std::string PluginPath(Build build);

struct WaveSound {
  std::string name;  // empty: silence
  bool looped = false;
};

class SimHost : public PlatformBackend {
 public:
  // Works in a private working folder without a settings file (working_folder.h). Only one host
  // exists at a time.
  SimHost();
  ~SimHost() override;
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  GameState& state() { return state_; }
  Keyboard& keyboard() { return keyboard_; }
  // Writes nitro.ini in the working folder (the plug-in reads it at load and on reloads).
  void WriteSettings(std::string_view text);

  // Static initialisation, then the entry with reason 1 (process attach).
  void Load(Build build);
  void Load(const std::string& libraryPath);
  // The entry with `reason`, as the loader calls it for thread attach (2) and detach (3).
  std::int32_t CallEntry(std::uint32_t reason);
  // Advances the host timer; the hook calls the registered thread's per-frame slot.
  void RunFrame();
  void RunFrames(int count);
  // The hook ends the registered thread: its destructor slot with the delete flag clear.
  void EndThread();
  // The entry with reason 0 (process detach), then unmapping, which runs the static destructors.
  void Unload();
  bool Loaded() const { return library_.IsOpen(); }
  // Unloads the plug-in and forgets the whole session, as a new host would start, but keeps the
  // working folder, its files and how calls are recorded: long runs of short sessions need not
  // make a folder for each.
  void Restart();

  std::uint64_t Frame() const { return frame_; }
  const std::vector<TraceCall>& Trace() const { return trace_; }
  std::vector<TraceCall> CallsNamed(std::string_view name) const;
  std::vector<TraceCall> CallsInFrame(std::uint64_t frame) const;
  void ClearTrace() { trace_.clear(); }
  // Long runs can drop the record and watch calls as they come instead; with neither, the host
  // builds no record at all.
  void KeepTrace(bool keep) { keepTrace_ = keep; }
  void OnCall(std::function<void(const TraceCall&)> listener) { listener_ = std::move(listener); }

  const HostResources& Resources() const { return resources_; }
  // Resource anomalies and protocol faults (unknown hashes, wrong argument counts, a second
  // thread), each once as it happened.
  std::vector<std::string> Anomalies() const;
  ScriptThread* RegisteredThread() const { return thread_; }
  const std::string& ThreadName() const { return threadName_; }
  const WaveSound& CurrentWave() const { return wave_; }
  bool HostSwitch() const { return hostSwitch_; }

  // PlatformBackend: what the stand-in libraries pass on.
  void ThreadConstructed(ScriptThread* thread) override;
  void ThreadNamed(ScriptThread* thread, const char* name) override;
  void ThreadDestroyed(ScriptThread* thread) override;
  void RegisterThread(ScriptThread* thread) override;
  void Invoke(NativeContext* context, std::uint32_t hash, const void* callSite) override;
  NativeHandler AlternateNative(std::uint32_t alternateHash) override;
  void HookFault(const char* what) override { ReportProtocolFault(what); }
  std::int16_t KeyState(std::int32_t virtualKey) override;
  std::int32_t PlaySound(const char* sound, void* module, std::uint32_t flags) override;
  void ProfileIntRead(const char* section, const char* key, std::int32_t defaultValue,
                      const char* fileName, std::uint32_t answer) override;
  void ProfileStringRead(const char* section, const char* key, const char* defaultValue,
                         std::uint32_t size, const char* fileName, const char* answer) override;

 private:
  class NativeCall;
  static void DrawSpriteUVEntry(NativeContext* context);
  static bool WellFormed(const NativeContext& context, const NativeSignature& signature);
  void RejectMalformed(const NativeSignature& signature);
  void CheckCallSite(const void* callSite, const NativeSignature& signature);
  void Answer(NativeCall& call);
  void Record(TraceCall call);
  void ReportProtocolFault(std::string what);
  bool Recording() const { return keepTrace_ || listener_ != nullptr; }
  void CheckConstructed(ScriptThread* thread, const char* what);

  GameState state_;
  Keyboard keyboard_;
  HostResources resources_;
  WorkingFolder folder_;
  PluginLibrary library_;
  std::uint64_t frame_ = 0;
  std::vector<TraceCall> trace_;
  bool keepTrace_ = true;
  std::function<void(const TraceCall&)> listener_;
  std::vector<std::string> protocolFaults_;
  // The first native each call site served, and whether another one has been reported for it.
  struct CallSite {
    const NativeSignature* first;
    bool shared;
  };
  std::unordered_map<const void*, CallSite> callSites_;
  ScriptThread* constructedThread_ = nullptr;
  ScriptThread* thread_ = nullptr;
  std::string threadName_;
  WaveSound wave_;
  bool hostSwitch_ = true;
};

}  // namespace sim
