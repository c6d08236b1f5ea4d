// The call record: how arguments, results and out-vectors cross to the host, and the
// alternate-hash path.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <vector>

#include "host/natives.h"
#include "standin/platform_backend.h"

namespace {

// A host that keeps a copy of each record as it arrived and answers with what the test sets.
class RecordingBackend : public PlatformBackend {
 public:
  RecordingBackend() { SetPlatformBackend(this); }
  ~RecordingBackend() override { SetPlatformBackend(nullptr); }

  std::vector<NativeContext> received;
  std::vector<std::uint32_t> hashes;
  std::function<void(NativeContext*)> answer = [](NativeContext*) {};
  NativeHandler alternate = nullptr;
  int lookups = 0;

  void Invoke(NativeContext* context, std::uint32_t hash) override {
    received.push_back(*context);
    hashes.push_back(hash);
    answer(context);
  }
  NativeHandler AlternateNative(std::uint32_t) override {
    ++lookups;
    return alternate;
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
};

NativeSlot Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

TEST(NativeCall, FillsTheSlotsInOrderAndPointsResultAndArgumentsAtSlotZero) {
  RecordingBackend host;
  ApplyForceToVehicle(-7, 0, 0.0f, 18.6f, 0.0f, 0.0f, 0.0f, -0.5f, 0, 1, 1, 1);

  ASSERT_EQ(host.received.size(), 1u);
  EXPECT_EQ(host.hashes[0], 0x3343A65Bu);
  const NativeContext& record = host.received[0];
  EXPECT_EQ(record.argCount, 12u);
  EXPECT_EQ(record.vectorCount, 0u);
  const std::vector<NativeSlot> expected = {0xFFFFFFF9u, 0,          Bits(0.0f), Bits(18.6f),
                                            Bits(0.0f),  Bits(0.0f), Bits(0.0f), Bits(-0.5f),
                                            0,           1,          1,          1};
  EXPECT_EQ(std::vector<NativeSlot>(record.args, record.args + 12), expected);
}

TEST(NativeCall, TheRecordPointsAtItsOwnSlots) {
  RecordingBackend host;
  host.answer = [](NativeContext* context) {
    EXPECT_EQ(context->resultPtr, context->args);
    EXPECT_EQ(context->argsPtr, context->args);
  };
  GetCurrentEpisode();
  EXPECT_EQ(host.received.size(), 1u);
}

TEST(NativeCall, ResultsAreReadFromSlotZero) {
  RecordingBackend host;
  NativeSlot result = 0;
  host.answer = [&](NativeContext* context) { context->resultPtr[0] = result; };

  result = 2;
  EXPECT_EQ(GetCurrentEpisode(), 2);
  result = Bits(-3.25f);
  EXPECT_EQ(AbsoluteValue(-3.25f), -3.25f);
  result = 0xDEADBEEF;
  EXPECT_EQ(GetModelHashFromName("Turismo"), 0xDEADBEEFu);
}

TEST(NativeCall, BooleanAnswersAreTheLowByte) {
  RecordingBackend host;
  NativeSlot result = 0;
  host.answer = [&](NativeContext* context) { context->resultPtr[0] = result; };
  const struct {
    NativeSlot slot;
    bool boolean;
    std::uint8_t extra;
  } cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 2}, {0x100, false, 0}, {0x1FF, true, 0xFF}};
  for (const auto& row : cases) {
    result = row.slot;
    EXPECT_EQ(IsWidescreen(), row.boolean) << row.slot;
    EXPECT_EQ(IsVehicleExtraOn(1, 4), row.extra) << row.slot;
  }
}

TEST(NativeCall, OutVectorsAreCopiedBackHighestIndexFirst) {
  RecordingBackend host;
  host.answer = [](NativeContext* context) {
    for (std::uint32_t index = 0; index < 2; ++index) {
      context->vectorData[index] = {1.0f + index, 2.0f + index, 3.0f + index, 0xFFFFFFFF};
      context->vectorDest[index] = reinterpret_cast<Vector3*>(context->args[1 + index]);
    }
    context->vectorCount = 2;
  };
  Vector3 minimum{}, maximum{};
  GetModelDimensions(0x1234, &minimum, &maximum);
  EXPECT_EQ(minimum.x, 1.0f);
  EXPECT_EQ(minimum.z, 3.0f);
  EXPECT_EQ(maximum.x, 2.0f);
  EXPECT_EQ(maximum.z, 4.0f);

  // Both vectors aimed at one destination: the lowest index is copied last and wins.
  host.answer = [](NativeContext* context) {
    auto* destination = reinterpret_cast<Vector3*>(context->args[1]);
    context->vectorData[0] = {10.0f, 10.0f, 10.0f, 0};
    context->vectorData[1] = {20.0f, 20.0f, 20.0f, 0};
    context->vectorDest[0] = destination;
    context->vectorDest[1] = destination;
    context->vectorCount = 2;
  };
  Vector3 shared{};
  GetCameraPosition(1, &shared);
  EXPECT_EQ(shared.y, 10.0f);
}

TEST(NativeCall, OutVectorsLeaveTheFourthFloatOfTheDestinationAlone) {
  RecordingBackend host;
  host.answer = [](NativeContext* context) {
    context->vectorData[0] = {1.0f, 2.0f, 3.0f, 0xFFFFFFFF};
    context->vectorDest[0] = reinterpret_cast<Vector3*>(context->args[1]);
    context->vectorCount = 1;
  };
  struct {
    Vector3 position;
    float guard;
  } target{{}, 42.0f};
  GetCameraPosition(1, &target.position);
  EXPECT_EQ(target.position.y, 2.0f);
  EXPECT_EQ(target.guard, 42.0f);
}

void CountingHandler(NativeContext* context);
std::vector<NativeContext> handled;
void CountingHandler(NativeContext* context) {
  handled.push_back(*context);
}

TEST(NativeCall, TheAlternateEntryIsAskedForOnEveryCallAndSkippedWhenMissing) {
  RecordingBackend host;
  handled.clear();

  DrawSpriteUV(5, 0.25f, 0.5f, 0.02f, 0.1f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0, 255, 255, 255);
  EXPECT_EQ(host.lookups, 1);
  EXPECT_TRUE(handled.empty());
  EXPECT_TRUE(host.received.empty()) << "the alternate native never goes through the hash path";

  host.alternate = &CountingHandler;
  DrawSpriteUV(5, 0.25f, 0.5f, 0.02f, 0.1f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0, 255, 255, 255);
  DrawSpriteUV(5, 0.25f, 0.5f, 0.02f, 0.1f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0, 255, 255, 255);
  EXPECT_EQ(host.lookups, 3);
  ASSERT_EQ(handled.size(), 2u);
  EXPECT_EQ(handled[0].argCount, 14u);
  EXPECT_EQ(handled[0].args[0], 5u);
  EXPECT_EQ(handled[0].args[6], Bits(0.5f));
  EXPECT_EQ(handled[0].args[13], 255u);
}

}  // namespace
