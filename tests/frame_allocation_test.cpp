// The plug-in allocates nothing in any path of a frame. The plug-in's code is linked in directly
// and played on the simulated host through a session that reaches every path of the driver, the
// effects, the gauge display, the sounds and the hotkeys, in one build per test program. Global
// operator new counts while a frame runs, except while the host or the platform work: the
// backend below pauses the count around every call into the host, and the two settings reads
// (answered by the stand-in reader, which does allocate) are wrapped at link time to pause it
// too. The plug-in library imports no C allocation function, so operator new is its only way
// to the heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "host/windows_api.h"
#include "settings/settings.h"
#include "shell/build_variant.h"
#include "shell/custom_thread.h"
#include "simhost/sim_host.h"

namespace {

bool counting = false;
std::size_t allocations = 0;

// Host and platform time: what they allocate is not the plug-in's.
class PauseCount {
 public:
  PauseCount() : was_(counting) { counting = false; }
  ~PauseCount() { counting = was_; }
  PauseCount(const PauseCount&) = delete;
  PauseCount& operator=(const PauseCount&) = delete;

 private:
  bool was_;
};

void* Allocate(std::size_t size) {
  if (counting) ++allocations;
  if (void* storage = std::malloc(size == 0 ? 1 : size)) return storage;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* storage) noexcept {
  std::free(storage);
}
void operator delete[](void* storage) noexcept {
  std::free(storage);
}
void operator delete(void* storage, std::size_t) noexcept {
  std::free(storage);
}
void operator delete[](void* storage, std::size_t) noexcept {
  std::free(storage);
}

// The settings reads, wrapped by the linker (--wrap) for the plug-in's objects.
extern "C" {
std::uint32_t __real_GetPrivateProfileIntA(const char* section, const char* key,
                                           std::int32_t defaultValue, const char* fileName);
std::uint32_t __real_GetPrivateProfileStringA(const char* section, const char* key,
                                              const char* defaultValue, char* buffer,
                                              std::uint32_t size, const char* fileName);

std::uint32_t __wrap_GetPrivateProfileIntA(const char* section, const char* key,
                                           std::int32_t defaultValue, const char* fileName) {
  PauseCount platform;
  return __real_GetPrivateProfileIntA(section, key, defaultValue, fileName);
}
std::uint32_t __wrap_GetPrivateProfileStringA(const char* section, const char* key,
                                              const char* defaultValue, char* buffer,
                                              std::uint32_t size, const char* fileName) {
  PauseCount platform;
  return __real_GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
}
}

namespace {

// Passes everything to the simulated host with the count paused, the entry of the alternate
// hash included, which the plug-in calls directly.
class PausingBackend : public PlatformBackend {
 public:
  explicit PausingBackend(sim::SimHost& host) : host_(host) { SetPlatformBackend(this); }
  ~PausingBackend() override { SetPlatformBackend(&host_); }
  PausingBackend(const PausingBackend&) = delete;
  PausingBackend& operator=(const PausingBackend&) = delete;

  void ThreadConstructed(ScriptThread* thread) override {
    PauseCount host;
    host_.ThreadConstructed(thread);
  }
  void ThreadNamed(ScriptThread* thread, const char* name) override {
    PauseCount host;
    host_.ThreadNamed(thread, name);
  }
  void ThreadDestroyed(ScriptThread* thread) override {
    PauseCount host;
    host_.ThreadDestroyed(thread);
  }
  void RegisterThread(ScriptThread* thread) override {
    PauseCount host;
    host_.RegisterThread(thread);
  }
  void Invoke(NativeContext* context, std::uint32_t hash, const void* callSite) override {
    PauseCount host;
    host_.Invoke(context, hash, callSite);
  }
  NativeHandler AlternateNative(std::uint32_t alternateHash) override {
    PauseCount host;
    hostEntry = host_.AlternateNative(alternateHash);
    return hostEntry ? &PausedEntry : nullptr;
  }
  std::int16_t KeyState(std::int32_t virtualKey) override {
    PauseCount host;
    return host_.KeyState(virtualKey);
  }
  std::int32_t PlaySound(const char* sound, void* module, std::uint32_t flags) override {
    PauseCount host;
    return host_.PlaySound(sound, module, flags);
  }
  void ProfileIntRead(const char* section, const char* key, std::int32_t defaultValue,
                      const char* fileName, std::uint32_t answer) override {
    PauseCount host;
    host_.ProfileIntRead(section, key, defaultValue, fileName, answer);
  }
  void ProfileStringRead(const char* section, const char* key, const char* defaultValue,
                         std::uint32_t size, const char* fileName, const char* answer) override {
    PauseCount host;
    host_.ProfileStringRead(section, key, defaultValue, size, fileName, answer);
  }

 private:
  static inline NativeHandler hostEntry = nullptr;
  static void PausedEntry(NativeContext* context) {
    PauseCount host;
    hostEntry(context);
  }

  sim::SimHost& host_;
};

constexpr std::int32_t kF9 = 120;
constexpr std::int32_t kT = 84;
constexpr std::int32_t kG = 71;
constexpr std::int32_t kRightAlt = 165;
constexpr std::uint32_t kLastTableModel = 0x7F1CBD70;
constexpr std::uint32_t kExtraSwitchedModel = 0xDB20A373;
constexpr std::uint32_t kOverrideModel = 0xCADD5D2D;
constexpr std::uint32_t kExcludedModel = 0x2FBC4D30;
constexpr std::uint32_t kClassCModel = 0x47B9138A;
constexpr std::uint32_t kUnknownModel = 0x12345678;

// Limit mode with the number in the base game, and one custom slot.
constexpr const char* kSettings =
    "[Defaults]\nNitroEnabled=1\nNitroLimit=1\n"
    "[Nitro1]\nEnable=1\nModel=Sultan\nEnable1=1\nx1=0.4\ny1=-2.2\nz1=-0.3\nEnable2=1\n";

// One step of the session: what changes in the game, then this many frames.
struct Phase {
  const char* name;
  std::function<void(sim::GameState&, sim::Keyboard&)> change;
  int frames;
};

void Drive(sim::GameState& game, std::uint32_t model, float speed, bool boost) {
  game.place = sim::PlayerPlace::Driving;
  game.vehicle.model = model;
  game.vehicle.speed = speed;
  game.boostHeld = boost;
}

void Press(sim::Keyboard& keyboard, std::initializer_list<std::int32_t> keys) {
  keyboard.ReleaseAll();
  for (std::int32_t key : keys) keyboard.Hold(key);
}

// Reaches every path: on foot, passenger, every emitter source, the gauge from full to empty and
// back, the flame window, every episode, the race script, every hotkey, the unlimited mode, a
// vanished car, a failed alternate lookup, a wrapping timer.
std::vector<Phase> Session() {
  using G = sim::GameState;
  using K = sim::Keyboard;
  const std::uint32_t slotModel = sim::ModelHashOfName("Sultan");
  return {
      {"first frame", [](G&, K&) {}, 1},
      {"on foot", [](G& game, K&) { game.place = sim::PlayerPlace::OnFoot; }, 3},
      {"passenger", [](G& game, K&) { game.place = sim::PlayerPlace::Passenger; }, 3},
      {"cruising", [](G& game, K&) { Drive(game, kLastTableModel, 20.0f, false); }, 5},
      {"boost to empty, last table model",
       [](G& game, K&) { Drive(game, kLastTableModel, 20.0f, true); }, 200},
      {"refill", [](G& game, K&) { game.boostHeld = false; }, 1100},
      {"flame window", [](G& game, K&) { game.vehicle.speed = 12.25f; }, 5},
      {"slow", [](G& game, K&) { game.vehicle.speed = 5.0f; }, 3},
      {"custom slot", [slotModel](G& game, K&) { Drive(game, slotModel, 20.0f, true); }, 10},
      {"extra-switched model",
       [](G& game, K&) {
         game.vehicle.extras = {0, 1, 1, 0, 0, 0, 0, 0, 0};
         Drive(game, kExtraSwitchedModel, 5.0f, false);
       },
       2},
      {"extra-switched boost", [](G& game, K&) { Drive(game, kExtraSwitchedModel, 20.0f, true); },
       10},
      {"override model", [](G& game, K&) { Drive(game, kOverrideModel, 5.0f, false); }, 2},
      {"override boost", [](G& game, K&) { Drive(game, kOverrideModel, 20.0f, true); }, 10},
      {"class C model",
       [](G& game, K&) {
         game.classC.insert(kClassCModel);
         game.vehicle.extras = {0, 0, 0, 0, 0, 0, 1, 0, 1};
         Drive(game, kClassCModel, 5.0f, false);
       },
       2},
      {"class C boost", [](G& game, K&) { Drive(game, kClassCModel, 20.0f, true); }, 10},
      {"unknown model", [](G& game, K&) { Drive(game, kUnknownModel, 5.0f, false); }, 2},
      {"fallback boost", [](G& game, K&) { Drive(game, kUnknownModel, 20.0f, true); }, 10},
      {"camera far",
       [](G& game, K&) {
         game.cameraPosition = {0.0f, -40.0f, 2.0f};
       },
       3},
      {"camera off", [](G& game, K&) { game.cameraActive = false; }, 3},
      {"excluded model", [](G& game, K&) { Drive(game, kExcludedModel, 20.0f, true); }, 3},
      {"class A model",
       [](G& game, K&) {
         game.classA.insert(kLastTableModel);
         Drive(game, kLastTableModel, 20.0f, true);
       },
       3},
      {"base game readout",
       [](G& game, K&) {
         game.episode = 0;
         Drive(game, kUnknownModel, 20.0f, true);
       },
       10},
      {"second episode host sound",
       [](G& game, K&) {
         game.episode = 2;
         game.boostHeld = false;
       },
       2},
      {"second episode boost", [](G& game, K&) { game.boostHeld = true; }, 10},
      {"race script", [](G& game, K&) { game.runningScripts.insert("racesp"); }, 3},
      {"back in the first episode",
       [](G& game, K&) {
         game.runningScripts.clear();
         game.episode = 1;
         game.boostHeld = false;
       },
       3},
      {"disable", [](G&, K& keys) { Press(keys, {kF9}); }, 12},
      {"enable", [](G&, K& keys) { Press(keys, {kF9}); }, 12},
      {"refill key", [](G&, K& keys) { Press(keys, {kT}); }, 12},
      {"limit off",
       [](G&, K& keys) {
         Press(keys, {kRightAlt, kT});
       },
       1},
      {"unlimited boost",
       [](G& game, K& keys) {
         keys.ReleaseAll();
         Drive(game, kLastTableModel, 20.0f, true);
       },
       20},
      {"limit on",
       [](G&, K& keys) {
         Press(keys, {kRightAlt, kT});
       },
       12},
      {"reload",
       [](G&, K& keys) {
         Press(keys, {kRightAlt, kG});
       },
       12},
      {"vehicle gone",
       [](G& game, K& keys) {
         keys.ReleaseAll();
         game.vehicle.exists = false;
       },
       3},
      {"no vehicle handle",
       [](G& game, K&) {
         game.vehicle.exists = true;
         game.vehicle.handle = 0;
       },
       3},
      {"alternate lookup fails",
       [](G& game, K&) {
         game.vehicle.handle = 0x2001;
         game.alternateLookupFails = true;
       },
       3},
      {"timer wraps",
       [](G& game, K& keys) {
         game.timer = 0xFFFFFFF0u;
         Press(keys, {kF9});
       },
       12},
  };
}

// Natives and system calls that show the session went through every part of the plug-in.
std::set<std::string> Reached() {
  std::set<std::string> names = {
      "ApplyForceToVehicle",
      "StartEffectOnVehicle",
      "StopEffect",
      "TriggerEffectOnVehicle",
      "ShakeCamera",
      "GetModelDimensions",
      "IsVehicleExtraOn",
      "LoadTextureDictionary",
      "ReleaseTexture",
      "DrawSprite",
      "DisplayTextWithString",
      "ShowMessage",
      "PlaySoundA",
      "PlaySoundFromVehicle",
      "GetPrivateProfileStringA",
      "ReadTimer",
  };
  if constexpr (!legacyBuild) names.insert("Game::GetNativeAddressFromAlternateHash");
  return names;
}

TEST(FrameAllocation, NoPathOfTheFrameAllocates) {
  std::set<std::string> seen;  // outlives the host, which reports the thread's end to it
  sim::SimHost host;
  host.WriteSettings(kSettings);
  PausingBackend backend(host);
  ReadDefaultSettings();
  CustomThread thread;
  ScriptHookManager::RegisterThread(&thread);

  host.OnCall([&seen](const sim::TraceCall& call) { seen.insert(call.name); });
  host.KeepTrace(false);
  for (const Phase& phase : Session()) {
    phase.change(host.state(), host.keyboard());
    for (int frame = 1; frame <= phase.frames; ++frame) {
      allocations = 0;
      counting = true;
      host.RunFrame();
      counting = false;
      ASSERT_EQ(allocations, 0u) << phase.name << ", frame " << frame;
    }
  }

  for (const std::string& name : Reached()) EXPECT_EQ(seen.count(name), 1u) << name;
  EXPECT_TRUE(host.Anomalies().empty());
}

}  // namespace
