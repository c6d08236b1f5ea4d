// A host for tests of the plug-in's call path alone: it keeps every call record as it arrived,
// by hash or through the entry it hands out for an alternate hash, and answers as the test says.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/script_hook.h"
#include "standin/platform_backend.h"

namespace test_host {

class RecordingBackend : public PlatformBackend {
 public:
  struct Call {
    bool alternate;        // through the entry of an alternate hash
    std::uint32_t hash;    // the hash, or the alternate hash
    NativeContext record;  // as the plug-in handed it over
  };

  RecordingBackend() {
    SetPlatformBackend(this);
    active_ = this;
  }
  ~RecordingBackend() override {
    SetPlatformBackend(nullptr);
    active_ = nullptr;
  }
  RecordingBackend(const RecordingBackend&) = delete;
  RecordingBackend& operator=(const RecordingBackend&) = delete;

  std::vector<Call> calls;
  std::function<void(NativeContext*)> answer = [](NativeContext*) {};
  bool alternateFound = true;  // false: the hook has no entry for an alternate hash
  int lookups = 0;             // of alternate hashes

  void Invoke(NativeContext* context, std::uint32_t hash, const void*) override {
    Take(context, false, hash);
  }
  NativeHandler AlternateNative(std::uint32_t alternateHash) override {
    ++lookups;
    lastAlternateHash_ = alternateHash;
    return alternateFound ? &AlternateEntry : nullptr;
  }
  void ThreadConstructed(ScriptThread*) override {}
  void ThreadNamed(ScriptThread*, const char*) override {}
  void ThreadDestroyed(ScriptThread*) override {}
  void RegisterThread(ScriptThread*) override {}
  std::int16_t KeyState(std::int32_t) override { return 0; }
  std::int32_t PlaySound(const char*, void*, std::uint32_t) override { return 0; }
  void ProfileIntRead(const char*, const char*, std::int32_t, const char*, std::uint32_t) override {
  }
  void ProfileStringRead(const char*, const char*, const char*, std::uint32_t, const char*,
                         const char*) override {}

 private:
  static void AlternateEntry(NativeContext* context) {
    active_->Take(context, true, active_->lastAlternateHash_);
  }
  void Take(NativeContext* context, bool alternate, std::uint32_t hash) {
    calls.push_back({alternate, hash, *context});
    answer(context);
  }

  static inline RecordingBackend* active_ = nullptr;
  std::uint32_t lastAlternateHash_ = 0;
};

}  // namespace test_host
