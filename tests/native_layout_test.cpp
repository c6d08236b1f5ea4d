// The plug-in's native wrappers against the platform's table of natives (simhost's catalogue),
// row by row. Each wrapper is called once against a recording host with arguments that are all
// different, so every slot of the record it fills tells which argument it carries and how: an
// integer by value, a float's bits, a text's address, the address of an out int, out float or
// out vector. The slots must hold the arguments in parameter order. Its result kind is read from
// how it treats answers: the whole 32 bits, a float's bits, the low byte, or any non-zero value.
// Built once for each build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <numeric>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/native_call.h"
#include "host/natives.h"
#include "shell/build_variant.h"
#include "simhost/native_catalogue.h"
#include "simhost/sim_host.h"
#include "tests/recording_backend.h"

namespace {

using sim::NativeResult;

std::string Describe(std::optional<NativeResult> result);

}  // namespace

namespace sim {
void PrintTo(NativeResult result, std::ostream* out) {
  *out << Describe(result);
}
}  // namespace sim

namespace {

using test_host::RecordingBackend;

constexpr std::uint32_t kFirstInteger = 0x7E570000;
constexpr float kFirstFloat = 1000.5f;

// Arguments for a wrapper, one per parameter and each different, and the slot kind that each
// one's value stands for.
class Arguments {
 public:
  template <typename T>
  T Make(std::size_t index) {
    if constexpr (std::is_same_v<T, float>) {
      const float value = kFirstFloat + static_cast<float>(index);
      Expect(std::bit_cast<std::uint32_t>(value), 'f');
      return value;
    } else if constexpr (std::is_same_v<T, bool>) {
      Expect(1, 'i');
      return true;
    } else if constexpr (std::is_same_v<T, const char*>) {
      Expect(reinterpret_cast<NativeSlot>(texts_[index].data()), 's');
      return texts_[index].data();
    } else if constexpr (std::is_same_v<T, Vector3*>) {
      Expect(reinterpret_cast<NativeSlot>(&vectors_[index]), 'V');
      return &vectors_[index];
    } else if constexpr (std::is_same_v<T, float*>) {
      Expect(reinterpret_cast<NativeSlot>(&floats_[index]), 'F');
      return &floats_[index];
    } else if constexpr (std::is_pointer_v<T>) {
      static_assert(std::is_integral_v<std::remove_pointer_t<T>> &&
                    sizeof(std::remove_pointer_t<T>) == 4);
      Expect(reinterpret_cast<NativeSlot>(&integers_[index]), 'I');
      return reinterpret_cast<T>(&integers_[index]);
    } else {
      static_assert(std::is_integral_v<T> && sizeof(T) == 4);
      const auto value = static_cast<T>(kFirstInteger + index);
      Expect(static_cast<std::uint32_t>(value), 'i');
      return value;
    }
  }

  // For each slot, the parameter whose value it carries (0 for the first), or -1 for a slot that
  // carries none of them.
  std::vector<int> ParametersIn(const std::vector<NativeSlot>& slots) const {
    std::vector<int> parameters;
    for (const NativeSlot slot : slots) {
      const auto found = std::find_if(expected_.begin(), expected_.end(),
                                      [slot](const auto& each) { return each.first == slot; });
      parameters.push_back(found == expected_.end() ? -1
                                                    : static_cast<int>(found - expected_.begin()));
    }
    return parameters;
  }

  // The kinds of the slots, in the letters of the platform's table; '?' for a slot that carries
  // none of the arguments.
  std::string KindsOf(const std::vector<NativeSlot>& slots) const {
    std::string kinds;
    for (const int parameter : ParametersIn(slots)) {
      kinds += parameter < 0 ? '?' : expected_[static_cast<std::size_t>(parameter)].second;
    }
    return kinds;
  }

  std::size_t Count() const { return expected_.size(); }

 private:
  void Expect(NativeSlot value, char kind) { expected_.emplace_back(value, kind); }

  std::vector<std::pair<NativeSlot, char>> expected_;
  std::array<std::array<char, 8>, kNativeArgSlots> texts_{};
  std::array<std::uint32_t, kNativeArgSlots> integers_{};
  std::array<float, kNativeArgSlots> floats_{};
  std::array<Vector3, kNativeArgSlots> vectors_{};
};

// What one wrapper did: the native it reached, its slot kinds, which parameter each slot
// carries, and its result kind.
struct Observed {
  std::string_view wrapper;
  bool alternate = false;
  std::uint32_t hash = 0;
  std::string slots;
  std::vector<int> parameters;
  std::size_t parameterCount = 0;
  std::optional<NativeResult> result;  // empty: it reads the answer in none of the known ways
  std::size_t calls = 0;               // host calls made by one call of the wrapper
};

template <typename R, typename Call>
std::optional<NativeResult> ResultKind(RecordingBackend& host, Call call) {
  const auto answerWith = [&](NativeSlot slot) {
    host.answer = [slot](NativeContext* context) { context->resultPtr[0] = slot; };
    return call();
  };
  if constexpr (std::is_void_v<R>) {
    return NativeResult::None;
  } else if constexpr (std::is_same_v<R, float>) {
    constexpr float kAnswer = -1234.5f;
    if (answerWith(std::bit_cast<std::uint32_t>(kAnswer)) == kAnswer) return NativeResult::Float;
  } else if constexpr (sizeof(R) == 1) {  // a truth value: from the low byte, or from the whole
    if (answerWith(0) != 0 || answerWith(1) == 0) return std::nullopt;
    return answerWith(0x100) != 0 ? NativeResult::Count : NativeResult::Bool;
  } else if constexpr (std::is_integral_v<R> && sizeof(R) == 4) {
    constexpr std::uint32_t kAnswer = 0x89ABCDEF;
    if (static_cast<std::uint32_t>(answerWith(kAnswer)) == kAnswer) return NativeResult::Int;
  }
  return std::nullopt;
}

template <typename R, typename... P>
Observed Observe(std::string_view name, R (*wrapper)(P...)) {
  RecordingBackend host;
  Arguments arguments;
  // Braced initialisation makes the arguments in parameter order.
  const auto values = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::tuple<P...>{arguments.Make<P>(I)...};
  }
  (std::index_sequence_for<P...>{});
  const auto call = [&] { return std::apply(wrapper, values); };

  call();
  Observed observed;
  observed.wrapper = name;
  observed.calls = host.calls.size();
  if (observed.calls != 1) return observed;
  const RecordingBackend::Call& made = host.calls[0];
  observed.alternate = made.alternate;
  observed.hash = made.hash;
  const std::vector<NativeSlot> slots(made.record.args, made.record.args + made.record.argCount);
  observed.slots = arguments.KindsOf(slots);
  observed.parameters = arguments.ParametersIn(slots);
  observed.parameterCount = arguments.Count();
  observed.result = ResultKind<R>(host, call);
  return observed;
}

// Every wrapper of host/natives.h, as the plug-in calls them.
std::vector<Observed> ObserveWrappers() {
  std::vector<Observed> all = {
      Observe("GetPlayerIndex", &GetPlayerIndex),
      Observe("GetPlayerId", &GetPlayerId),
      Observe("GetPlayerCharacter", &GetPlayerCharacter),
      Observe("IsCharacterInAnyVehicle", &IsCharacterInAnyVehicle),
      Observe("GetCharacterVehicle", &GetCharacterVehicle),
      Observe("GetVehicleDriver", &GetVehicleDriver),
      Observe("DoesVehicleExist", &DoesVehicleExist),
      Observe("GetVehicleSpeed", &GetVehicleSpeed),
      Observe("GetVehicleModel", &GetVehicleModel),
      Observe("GetVehicleCoordinates", &GetVehicleCoordinates),
      Observe("IsVehicleExtraOn", &IsVehicleExtraOn),
      Observe("IsVehicleBoostBlocked", &IsVehicleBoostBlocked),
      Observe("IsVehicleBoostReady", &IsVehicleBoostReady),
      Observe("ApplyForceToVehicle", &ApplyForceToVehicle),
      Observe("IsModelClassA", &IsModelClassA),
      Observe("IsModelClassB", &IsModelClassB),
      Observe("IsModelClassC", &IsModelClassC),
      Observe("GetModelDimensions", &GetModelDimensions),
      Observe("GetModelHashFromName", &GetModelHashFromName),
      Observe("GetCurrentEpisode", &GetCurrentEpisode),
      Observe("IsScriptRunning", &IsScriptRunning),
      Observe("SetHostSwitch", &SetHostSwitch),
      Observe("IsControlPressed", &IsControlPressed),
      Observe("ResetTimer", &ResetTimer),
      Observe("ReadTimer", &ReadTimer),
      Observe("ShowMessage", &ShowMessage),
      Observe("StartEffectOnVehicle", &StartEffectOnVehicle),
      Observe("TriggerEffectOnVehicle", &TriggerEffectOnVehicle),
      Observe("StopEffect", &StopEffect),
      Observe("GetGameCamera", &GetGameCamera),
      Observe("IsCameraActive", &IsCameraActive),
      Observe("GetCameraPosition", &GetCameraPosition),
      Observe("GetDistanceBetweenPoints", &GetDistanceBetweenPoints),
      Observe("ShakeCamera", &ShakeCamera),
      Observe("LoadTextureDictionary", &LoadTextureDictionary),
      Observe("GetTextureFromDictionary", &GetTextureFromDictionary),
      Observe("ReleaseTexture", &ReleaseTexture),
      Observe("RemoveTextureDictionary", &RemoveTextureDictionary),
      Observe("IsWidescreen", &IsWidescreen),
      Observe("AbsoluteValue", &AbsoluteValue),
      Observe("DrawSprite", &DrawSprite),
      Observe("DrawRect", &DrawRect),
      Observe("SetTextScale", &SetTextScale),
      Observe("DisplayTextWithString", &DisplayTextWithString),
      Observe("RequestAudioBank", &RequestAudioBank),
      Observe("ReleaseAudioBank", &ReleaseAudioBank),
      Observe("GetSoundId", &GetSoundId),
      Observe("PlaySoundFromVehicle", &PlaySoundFromVehicle),
      Observe("StopSound", &StopSound),
      Observe("ReleaseSoundId", &ReleaseSoundId),
  };
#if !NITRO_LEGACY_BUILD
  all.push_back(Observe("DrawSpriteUV", &DrawSpriteUV));
#endif
  return all;
}

std::string Describe(std::string_view slots) {
  std::string text;
  for (const char kind : slots) {
    if (!text.empty()) text += ", ";
    switch (kind) {
      case 'i':
        text += "int";
        break;
      case 'f':
        text += "float";
        break;
      case 's':
        text += "text";
        break;
      case 'I':
        text += "out int";
        break;
      case 'F':
        text += "out float";
        break;
      case 'V':
        text += "out vector";
        break;
      default:
        text += "a slot that carries no argument";
        break;
    }
  }
  return text.empty() ? "no arguments" : text;
}

std::string Describe(std::optional<NativeResult> result) {
  if (!result) return "an answer read in no known way";
  switch (*result) {
    case NativeResult::None:
      return "no result";
    case NativeResult::Int:
      return "an int";
    case NativeResult::Float:
      return "a float";
    case NativeResult::Bool:
      return "a bool (low byte)";
    case NativeResult::Count:
      return "a count (whole value)";
  }
  return "?";
}

const sim::NativeSignature* PlatformRow(const Observed& observed) {
  if (!observed.alternate) return sim::FindNative(observed.hash);
  return observed.hash == sim::kDrawSpriteUVAlternateHash ? &sim::DrawSpriteUVSignature() : nullptr;
}

TEST(NativeLayout, EveryWrapperFillsItsCallAsThePlatformLaysItOut) {
  for (const Observed& observed : ObserveWrappers()) {
    SCOPED_TRACE(std::string(observed.wrapper));
    ASSERT_EQ(observed.calls, 1u) << "one host call per wrapper call";
    const sim::NativeSignature* row = PlatformRow(observed);
    ASSERT_NE(row, nullptr) << std::hex << "hash 0x" << observed.hash
                            << " is not in the platform's table";
    EXPECT_EQ(row->name, observed.wrapper) << "the hash names another native";
    EXPECT_EQ(observed.slots, row->arguments) << "the wrapper fills " << Describe(observed.slots)
                                              << "; the platform has " << Describe(row->arguments);
    // Two parameters of one kind swapped (a rectangle's x and y) leave the kinds as they are.
    std::vector<int> inOrder(observed.parameterCount);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(observed.parameters, inOrder)
        << "slot n carries the parameter listed n-th (from 0; -1: none of them)";
    EXPECT_EQ(observed.result, row->result) << "the wrapper reads " << Describe(observed.result)
                                            << "; the platform answers " << Describe(row->result);
  }
}

TEST(NativeLayout, EveryNativeOfThePlatformTableHasAWrapper) {
  std::set<std::string_view> wrapped;
  for (const Observed& observed : ObserveWrappers()) wrapped.insert(observed.wrapper);
  std::vector<sim::NativeSignature> platform(sim::NativeCatalogue().begin(),
                                             sim::NativeCatalogue().end());
  if (!legacyBuild) platform.push_back(sim::DrawSpriteUVSignature());
  for (const sim::NativeSignature& row : platform) {
    EXPECT_EQ(wrapped.count(row.name), 1u) << row.name << " has no wrapper";
  }
}

// The simulated host holds every call to the same table: a record that does not match the
// native's layout is reported and neither read nor answered, and a boolean answer is one byte.
TEST(NativeLayout, TheHostRejectsARecordThatDoesNotMatchThePlatformLayout) {
  sim::SimHost host;
  Vector3 position{7.0f, 7.0f, 7.0f};
  const struct {
    const char* what;
    std::uint32_t argCount;
    std::vector<NativeSlot> slots;
  } cases[] = {
      {"one out vector for three out floats",
       2,
       {sim::kGameCamera, reinterpret_cast<NativeSlot>(&position)}},
      {"a slot after the arguments left unset",
       4,
       {sim::kGameCamera, reinterpret_cast<NativeSlot>(&position.x),
        reinterpret_cast<NativeSlot>(&position.y), reinterpret_cast<NativeSlot>(&position.z),
        0xCCCCCCCCu}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    NativeContext record{};
    record.resultPtr = record.args;
    record.argsPtr = record.args;
    record.argCount = row.argCount;
    std::copy(row.slots.begin(), row.slots.end(), record.args);
    host.ClearTrace();
    host.Invoke(&record, 0x66B9A87E, nullptr);  // GetCameraPosition

    EXPECT_EQ(host.Anomalies().back(), "GetCameraPosition called with a malformed record");
    EXPECT_EQ(record.vectorCount, 0u);
    EXPECT_EQ(position.x, 7.0f) << "nothing is written through the record's slots";
    EXPECT_EQ(position.y, 7.0f);
    ASSERT_EQ(host.Trace().size(), 1u);
    EXPECT_TRUE(host.Trace()[0].arguments.empty());
  }
}

TEST(NativeLayout, TheHostAnswersABooleanInTheLowByteAlone) {
  sim::SimHost host;
  NativeContext record{};
  record.resultPtr = record.args;
  record.argsPtr = record.args;
  record.argCount = 1;
  record.args[0] = 0x1200;                    // no character of the host's: the answer is false
  host.Invoke(&record, 0x74C3E7A5, nullptr);  // IsCharacterInAnyVehicle
  EXPECT_EQ(record.args[0], 0x1200u) << "only the low byte is the answer";
  EXPECT_TRUE(host.Anomalies().empty());
}

// One call instruction of the hook for whatever native it is asked, as a shared helper would be.
// It is reached through a volatile pointer, so no compiler can inline it or copy it per hash.
void CallTheHookFromOneSite(std::uint32_t hash) {
  NativeContext record;
  native_call::Prepare(record, 0);
  NativeInvoke::SpeedyInvoke(&record, hash);
}
void (*volatile const callTheHookFromOneSite)(std::uint32_t) = &CallTheHookFromOneSite;

// The hook binds a call instruction to the first native it served, so the host reports a site
// that carries a second hash, once, naming both.
TEST(NativeLayout, TheHostReportsACallSiteThatCarriesTwoHashes) {
  sim::SimHost host;
  for (int round = 0; round < 2; ++round) {
    callTheHookFromOneSite(0x1CC648EA);  // GetPlayerIndex
    callTheHookFromOneSite(0x0ECE0B08);  // GetCurrentEpisode
  }
  EXPECT_EQ(host.Anomalies(),
            std::vector<std::string>{"one call site carries GetPlayerIndex and GetCurrentEpisode: "
                                     "the hook would run GetPlayerIndex for both"});
}

}  // namespace
