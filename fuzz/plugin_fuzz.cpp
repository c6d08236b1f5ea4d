// Fuzzes the whole plug-in on the simulated host. An input chooses the settings file and the
// episode once, as a game session does, and then, frame by frame, everything the host is free to
// answer: the player's place, the vehicle handle (0, another, a stale one), its existence, model
// (every table model, the two hard-coded ones, the excluded ones, custom-slot names, any hash),
// speed (negative, NaN, infinite, huge), extras (raw bytes), model classes and bounding box, the
// camera, the boost control, the keys, the timer (wrap-around included), how effect starts are
// answered (fresh, 0, a recycled handle), any out-vector count left in a call's record, and
// changes between two calls of the same frame. After every frame the invariants of plugin_watch
// must hold.
//
// The plug-in's code is linked in (one target per build) and started afresh for every input on
// one host restarted between inputs, with the input's settings file served from memory
// (linked/linked_plugin.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "effects/preset_table.h"
#include "fuzz/plugin_watch.h"
#include "linked/linked_plugin.h"

namespace {

constexpr std::size_t kSettingsLimit = 4096;
// Enough frames for a full drain and refill of the gauge, few enough to keep inputs fast. A run
// of equal frames is 1 to 2048 frames long, short runs as likely as long ones.
constexpr int kFrameLimit = 2000;
constexpr int kLongestRunShift = 11;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kSpeedsAndPlaces[] = {0.0f,
                                      12.0f,
                                      12.25f,
                                      12.5f,
                                      12.500001f,
                                      20.0f,
                                      69.4f,
                                      69.45f,
                                      -20.0f,
                                      1e30f,
                                      -1e30f,
                                      std::numeric_limits<float>::max(),
                                      kInfinity,
                                      -kInfinity,
                                      std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::denorm_min(),
                                      14.9f,
                                      15.0f};
constexpr std::uint32_t kHardCodedModels[] = {0xDB20A373, 0xCADD5D2D, 0x2FBC4D30, 0x8B887FDB,
                                              0xC6C3242D};
// Model names the seeds put into custom slots.
constexpr const char* kSlotNames[] = {"Turismo", "Sultan", "Infernus", "Banshee"};
constexpr std::int32_t kKeys[] = {120, 84, 165, 71, 0xA3, 0};
constexpr std::uint32_t kTimers[] = {0, 250, 251, 0x7FFFFFFF, 0xFFFFFFF0, 0xFFFFFFFF};
constexpr std::int32_t kEpisodes[] = {0, 1, 2, -1, 3};
constexpr std::int32_t kVehicleHandles[] = {0x2001, 0, 0x2002, -1};

template <typename T, std::size_t N>
T Pick(FuzzedDataProvider& input, const T (&values)[N]) {
  return values[input.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

float AnyFloat(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return Pick(input, kSpeedsAndPlaces);
  return std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
}

sim::Vec3 AnyPoint(FuzzedDataProvider& input) {
  return {AnyFloat(input), AnyFloat(input), AnyFloat(input)};
}

std::uint32_t AnyModel(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return PresetTable[input.ConsumeIntegralInRange<std::size_t>(0, kPresetRowCount - 1)].model;
    case 1:
      return Pick(input, kHardCodedModels);
    case 2:
      return sim::ModelHashOfName(Pick(input, kSlotNames));
    default:
      return input.ConsumeIntegral<std::uint32_t>();
  }
}

std::int32_t AnyHandle(FuzzedDataProvider& input) {
  return input.ConsumeBool() ? Pick(input, kVehicleHandles) : input.ConsumeIntegral<std::int32_t>();
}

void ToggleMembership(std::set<std::uint32_t>& models, std::uint32_t model) {
  if (models.erase(model) == 0) models.insert(model);
}

// Changes the host may make between two calls of one frame.
void ChangeMidFrame(sim::GameState& game, FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
      game.place = static_cast<sim::PlayerPlace>(input.ConsumeIntegralInRange(0, 2));
      break;
    case 1:
      game.vehicle.handle = AnyHandle(input);
      break;
    case 2:
      game.vehicle.exists = !game.vehicle.exists;
      break;
    case 3:
      game.boostHeld = !game.boostHeld;
      break;
    default:
      game.vehicle.model = AnyModel(input);
      break;
  }
}

void PressKey(sim::Keyboard& keyboard, FuzzedDataProvider& input) {
  const std::int32_t key =
      input.ConsumeBool() ? Pick(input, kKeys) : input.ConsumeIntegral<std::uint8_t>();
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return keyboard.Hold(key);
    case 1:
      return keyboard.Release(key);
    case 2:
      return keyboard.Tap(key);
    default:
      return keyboard.ReleaseAll();
  }
}

// The simulated host without a record of the calls, which tells the session after each native
// call and key query, so that the game can change between two calls of a frame. One host serves
// every input, restarted after each.
class FuzzHost : public sim::SimHost {
 public:
  // The plug-in reads no file here, so the process goes back to the caller's folder, where
  // libFuzzer reads its corpus and writes its findings.
  explicit FuzzHost(const std::filesystem::path& callersFolder) {
    std::filesystem::current_path(callersFolder);
    KeepTrace(false);
  }
  void AfterEachCall(std::function<void()> afterCall) { afterCall_ = std::move(afterCall); }

  // The out-vector count the host leaves in the record of its next native call, whatever the
  // call returns.
  void LeaveVectorCount(std::uint32_t count) { leftVectorCount_ = count; }

  void Invoke(NativeContext* context, std::uint32_t hash, const void* callSite) override {
    sim::SimHost::Invoke(context, hash, callSite);
    if (leftVectorCount_) context->vectorCount = *std::exchange(leftVectorCount_, std::nullopt);
    afterCall_();
  }
  std::int16_t KeyState(std::int32_t virtualKey) override {
    const std::int16_t answer = sim::SimHost::KeyState(virtualKey);
    afterCall_();
    return answer;
  }

 private:
  std::function<void()> afterCall_;
  std::optional<std::uint32_t> leftVectorCount_;
};

// One input's session: the game state it sets, the frames it runs, the checks after each.
class Session {
 public:
  Session(FuzzHost& host, FuzzedDataProvider& input) : input_(input), host_(host) {
    host_.AfterEachCall([this] { CountCall(); });
    linked_plugin::Start(input_.ConsumeRandomLengthString(kSettingsLimit));
    host_.state().episode =
        input_.ConsumeBool() ? Pick(input_, kEpisodes) : input_.ConsumeIntegral<std::int32_t>();
  }
  ~Session() {
    linked_plugin::Stop();
    host_.Restart();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Play() {
    while (input_.remaining_bytes() > 0 && frames_ < kFrameLimit) Step();
  }

 private:
  void RunFrame() {
    callsThisFrame_ = 0;
    changeAfter_ = std::exchange(pendingChange_, std::nullopt);
    host_.RunFrame();
    changeAfter_.reset();
    ++frames_;
    const std::vector<std::string> violations = plugin_watch::Violations(host_, *probe_);
    for (const std::string& violation : violations) {
      std::fprintf(stderr, "frame %d: %s\n", frames_, violation.c_str());
    }
    if (!violations.empty()) std::abort();
  }

  void CountCall() {
    ++callsThisFrame_;
    if (changeAfter_ == callsThisFrame_) ChangeMidFrame(host_.state(), input_);
  }

  void Step() {
    sim::GameState& game = host_.state();
    sim::VehicleState& vehicle = game.vehicle;
    switch (input_.ConsumeIntegralInRange(0, 20)) {
      case 0:
        return RunFrame();
      case 1: {
        const int repeats = 1 << input_.ConsumeIntegralInRange(0, kLongestRunShift);
        for (int frame = 0; frame < repeats && frames_ < kFrameLimit; ++frame) RunFrame();
        return;
      }
      case 2:
        vehicle.speed = AnyFloat(input_);
        return;
      case 3:
        game.place = static_cast<sim::PlayerPlace>(input_.ConsumeIntegralInRange(0, 2));
        return;
      case 4:
        vehicle.handle = AnyHandle(input_);
        return;
      case 5:
        vehicle.exists = !vehicle.exists;
        return;
      case 6:
        vehicle.model = AnyModel(input_);
        return;
      case 7: {
        const auto extra = input_.ConsumeIntegralInRange<std::size_t>(0, vehicle.extras.size() - 1);
        vehicle.extras[extra] = input_.ConsumeIntegral<std::uint8_t>();
        return;
      }
      case 8: {
        std::set<std::uint32_t>* classes[] = {&game.classA, &game.classB, &game.classC};
        return ToggleMembership(*classes[input_.ConsumeIntegralInRange(0, 2)], vehicle.model);
      }
      case 9:
        game.modelBounds[vehicle.model] = {AnyPoint(input_), AnyPoint(input_)};
        return;
      case 10:
        game.cameraPosition = AnyPoint(input_);
        vehicle.position = AnyPoint(input_);
        return;
      case 11:
        game.cameraActive = !game.cameraActive;
        return;
      case 12:
        game.boostHeld = !game.boostHeld;
        return;
      case 13:
        return PressKey(host_.keyboard(), input_);
      case 14:
        game.timer =
            input_.ConsumeBool() ? Pick(input_, kTimers) : input_.ConsumeIntegral<std::uint32_t>();
        game.frameMilliseconds = input_.ConsumeIntegralInRange<std::uint32_t>(0, 1000);
        return;
      case 15:
        game.effectStarts =
            static_cast<sim::EffectStartAnswer>(input_.ConsumeIntegralInRange(0, 2));
        return;
      case 16:
        if (game.runningScripts.erase("racesp") == 0) game.runningScripts.insert("racesp");
        return;
      case 17:
        vehicle.boostBlocked = input_.ConsumeBool();
        vehicle.boostReady = input_.ConsumeBool();
        return;
      case 18:
        game.widescreen = input_.ConsumeBool();
        game.alternateLookupFails = input_.ConsumeBool();
        return;
      case 19:
        pendingChange_ = input_.ConsumeIntegralInRange(1, 200);
        return;
      default:
        host_.LeaveVectorCount(input_.ConsumeBool()
                                   ? input_.ConsumeIntegralInRange<std::uint32_t>(0, 5)
                                   : input_.ConsumeIntegral<std::uint32_t>());
        return;
    }
  }

  FuzzedDataProvider& input_;
  FuzzHost& host_;
  const PluginProbe* probe_ = NitroPluginProbe();
  int frames_ = 0;
  int callsThisFrame_ = 0;
  // A change between two calls of the next frame, and of the frame running now.
  std::optional<int> pendingChange_;
  std::optional<int> changeAfter_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzHost host(std::filesystem::current_path());
  FuzzedDataProvider input(data, size);
  Session(host, input).Play();
  return 0;
}
