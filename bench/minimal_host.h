// The cheapest host the plug-in can run on, for benchmarks: every native is answered from a few
// constant values, nothing is recorded while a frame is measured. The same host replays a
// recorded frame's calls without the plug-in, which is the floor that a frame of the plug-in is
// measured against: what the calls into the host cost by themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "host/script_hook.h"
#include "standin/platform_backend.h"

namespace bench {

// The player's vehicle as the host names it.
inline constexpr std::int32_t kPlayerVehicle = 0x2001;

// The model hash the host gives every model name, so the custom slots name this model.
inline constexpr std::uint32_t kCustomSlotModel = 0x5107A001;

// What the host answers.
struct HostAnswers {
  bool inVehicle = true;
  bool driving = true;
  bool boostHeld = false;
  float speed = 20.0f;
  std::uint32_t model = 0;
  std::int32_t episode = 1;
};

// One call the plug-in made, as it reached the host.
struct RecordedCall {
  enum class Kind { Native, AlternateNative, Key, Sound } kind;
  std::uint32_t hash;    // natives: the hash, or the alternate hash
  NativeContext record;  // natives: the record as the plug-in handed it over
  std::int32_t key;      // keys
  const char* sound;     // sounds
  void* soundModule;
  std::uint32_t soundFlags;
};

class MinimalHost : public PlatformBackend {
 public:
  MinimalHost() { SetPlatformBackend(this); }
  ~MinimalHost() override { SetPlatformBackend(nullptr); }
  MinimalHost(const MinimalHost&) = delete;
  MinimalHost& operator=(const MinimalHost&) = delete;

  HostAnswers answers;

  // Records the calls of whatever runs until StopRecording.
  void StartRecording() {
    recording_ = true;
    calls_.clear();
  }
  std::vector<RecordedCall> StopRecording() {
    recording_ = false;
    return std::move(calls_);
  }
  // Makes the recorded calls again, each as the plug-in's call path makes it: the record filled,
  // the host invoked, the out-vectors copied back; out-parameters land in scratch storage.
  void Replay(const std::vector<RecordedCall>& calls);

  void ThreadConstructed(ScriptThread*) override {}
  void ThreadNamed(ScriptThread*, const char*) override {}
  void ThreadDestroyed(ScriptThread*) override {}
  void RegisterThread(ScriptThread*) override {}
  void Invoke(NativeContext* context, std::uint32_t hash, const void* callSite) override;
  NativeHandler AlternateNative(std::uint32_t alternateHash) override;
  std::int16_t KeyState(std::int32_t virtualKey) override;
  std::int32_t PlaySound(const char* sound, void* module, std::uint32_t flags) override;
  void ProfileIntRead(const char*, const char*, std::int32_t, const char*, std::uint32_t) override {
  }
  void ProfileStringRead(const char*, const char*, const char*, std::uint32_t, const char*,
                         const char*) override {}

 private:
  static void DrawSpriteUVEntry(NativeContext* context);
  void Answer(NativeContext* context, std::uint32_t hash);
  void Record(RecordedCall::Kind kind, std::uint32_t hash, const NativeContext& record);

  bool recording_ = false;
  std::vector<RecordedCall> calls_;
  // Where the out-parameters of replayed calls land, one per argument slot.
  Vector3 scratch_[kNativeArgSlots] = {};
  std::int32_t nextEffect_ = 1;
};

}  // namespace bench
