// The call record: how arguments, results and out-vectors cross to the host, and the
// alternate-hash path.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "host/native_call.h"
#include "host/natives.h"
#include "tests/recording_backend.h"

namespace {

using test_host::RecordingBackend;

// A float crosses in its slot as its 32-bit pattern, not as a converted number: Bits(1.0f) is
// 0x3F800000, where a plain conversion would give 1.
NativeSlot Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

TEST(NativeCall, FillsTheSlotsInOrderAndPointsResultAndArgumentsAtSlotZero) {
  RecordingBackend host;
  ApplyForceToVehicle(-7, 0, 0.0f, 18.6f, 0.0f, 0.0f, 0.0f, -0.5f, 0, 1, 1, 1);

  // A fatal check, because the lines below index calls[0], which does not exist if the wrapper
  // never reached the host.
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].hash, 0x3343A65Bu);
  const NativeContext& record = host.calls[0].record;
  EXPECT_EQ(record.argCount, 12u);
  EXPECT_EQ(record.vectorCount, 0u);
  // One entry per parameter, compared as raw bits. The integer -7 arrives in two's complement as
  // 0xFFFFFFF9, and a float zero has the same bits as an integer zero.
  const std::vector<NativeSlot> expected = {0xFFFFFFF9u, 0,          Bits(0.0f), Bits(18.6f),
                                            Bits(0.0f),  Bits(0.0f), Bits(0.0f), Bits(-0.5f),
                                            0,           1,          1,          1};
  EXPECT_EQ(std::vector<NativeSlot>(record.args, record.args + 12), expected);
}

TEST(NativeCall, TheRecordPointsAtItsOwnSlots) {
  RecordingBackend host;
  host.answer = [](NativeContext* context) {
    // Compared during the call, on the very record the host was handed. Arguments and result share
    // the same slots, so an answer written to slot 0 replaces the first argument.
    EXPECT_EQ(context->resultPtr, context->args);
    EXPECT_EQ(context->argsPtr, context->args);
  };
  GetCurrentEpisode();
  // Without this count the test would pass even if the callback, and the checks inside it, never
  // ran.
  EXPECT_EQ(host.calls.size(), 1u);
}

TEST(NativeCall, ResultsAreReadFromSlotZero) {
  RecordingBackend host;
  NativeSlot result = 0;
  // The lambda holds result by reference, so each assignment below changes the next answer without
  // installing a new callback.
  host.answer = [&](NativeContext* context) { context->resultPtr[0] = result; };

  result = 2;
  EXPECT_EQ(GetCurrentEpisode(), 2);
  result = Bits(-3.25f);
  // The canned answer is negative, which no real absolute value is: the wrapper hands back the
  // bits it finds and computes nothing itself.
  EXPECT_EQ(AbsoluteValue(-3.25f), -3.25f);
  result = 0xDEADBEEF;
  EXPECT_EQ(GetModelHashFromName("Turismo"), 0xDEADBEEFu);
}

// A boolean answer is the low byte of slot 0; IsScriptRunning answers a count of instances,
// which counts as a whole.
TEST(NativeCall, BooleanAnswersAreTheLowByteAndCountsTheWholeValue) {
  RecordingBackend host;
  NativeSlot result = 0;
  host.answer = [&](NativeContext* context) { context->resultPtr[0] = result; };
  // The rows from 0x100 on tell the readings apart: its low byte is 0, so the boolean is false,
  // yet the whole value is non-zero, so the script counts as running. The extra keeps the low byte
  // itself, so 2 stays 2 and 0x1FF gives 0xFF.
  const struct {
    NativeSlot slot;
    bool boolean;
    std::uint8_t extra;
    bool running;
  } cases[] = {{0, false, 0, false},    {1, true, 1, true},        {2, true, 2, true},
               {0x100, false, 0, true}, {0x1FF, true, 0xFF, true}, {0x80000000u, false, 0, true}};
  for (const auto& row : cases) {
    result = row.slot;
    EXPECT_EQ(IsWidescreen(), row.boolean) << row.slot;
    EXPECT_EQ(IsVehicleExtraOn(1, 4), row.extra) << row.slot;
    EXPECT_EQ(IsScriptRunning("racesp"), row.running) << row.slot;
  }
}

TEST(NativeCall, OutVectorsAreCopiedBackHighestIndexFirst) {
  RecordingBackend host;
  host.answer = [](NativeContext* context) {
    for (std::uint32_t index = 0; index < 2; ++index) {
      context->vectorData[index] = {1.0f + index, 2.0f + index, 3.0f + index, 0xFFFFFFFF};
      // Slot 0 carries the model, so the two destination addresses are in slots 1 and 2.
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
    // Index 1 writes 20 first and index 0 then overwrites it with 10. Copying in ascending order
    // would leave 20.
    auto* destination = reinterpret_cast<Vector3*>(context->args[1]);
    context->vectorData[0] = {10.0f, 10.0f, 10.0f, 0};
    context->vectorData[1] = {20.0f, 20.0f, 20.0f, 0};
    context->vectorDest[0] = destination;
    context->vectorDest[1] = destination;
    context->vectorCount = 2;
  };
  Vector3 shared{};
  GetModelDimensions(0x1234, &shared, &maximum);
  EXPECT_EQ(shared.y, 10.0f);
}

TEST(NativeCall, OutVectorsLeaveTheFourthFloatOfTheDestinationAlone) {
  RecordingBackend host;
  host.answer = [](NativeContext* context) {
    context->vectorData[0] = {1.0f, 2.0f, 3.0f, 0xFFFFFFFF};
    context->vectorDest[0] = reinterpret_cast<Vector3*>(context->args[1]);
    context->vectorCount = 1;
  };
  // The guard lies directly behind the three floats of the vector. A copy of the whole four-field
  // entry would put the reserved 0xFFFFFFFF over its 42.
  struct {
    Vector3 minimum;
    float guard;
  } target{{}, 42.0f};
  Vector3 maximum{};
  GetModelDimensions(0x1234, &target.minimum, &maximum);
  EXPECT_EQ(target.minimum.y, 2.0f);
  EXPECT_EQ(target.guard, 42.0f);
}

// Whatever count of out-vectors the host leaves, the copy-back reads only the record's four
// entries and skips those the host gave no destination.
TEST(NativeCall, TheCopyBackStaysInsideTheRecordWhateverCountTheHostLeaves) {
  RecordingBackend host;
  std::uint32_t count = 0;
  host.answer = [&](NativeContext* context) {
    for (std::uint32_t index = 0; index < 2; ++index) {
      context->vectorData[index] = {1.0f + index, 2.0f + index, 3.0f + index, 0};
      context->vectorDest[index] = reinterpret_cast<Vector3*>(context->args[1 + index]);
    }
    context->vectorCount = count;
  };
  // Only entries 0 and 1 get a destination, so a count of 4 also visits two entries with none.
  // Larger counts must stop at four. 0x80000000 and above would be negative if compared as signed,
  // and a loop might then copy nothing, but both vectors are still expected.
  const struct {
    std::uint32_t count;
    float minimumX;
    float maximumX;
  } cases[] = {
      {0, 0.0f, 0.0f},           {1, 1.0f, 0.0f},           {2, 1.0f, 2.0f},
      {4, 1.0f, 2.0f},           {5, 1.0f, 2.0f},           {0x7FFFFFFFu, 1.0f, 2.0f},
      {0x80000000u, 1.0f, 2.0f}, {0xFFFFFFFFu, 1.0f, 2.0f},  // -1 as the host's 32 bits
  };
  for (const auto& row : cases) {
    count = row.count;
    // A new zeroed target for each row, so a vector left at 0 shows that this row's count did not
    // reach it.
    struct {
      Vector3 minimum;
      Vector3 maximum;
      float guard;
    } target{{}, {}, 42.0f};
    GetModelDimensions(0x1234, &target.minimum, &target.maximum);
    EXPECT_EQ(target.minimum.x, row.minimumX) << row.count;
    EXPECT_EQ(target.maximum.x, row.maximumX) << row.count;
    EXPECT_EQ(target.guard, 42.0f) << row.count;
  }
}

// A host may read every slot of the record whatever the native takes: the slots after the
// arguments, the out-vector entries and their destinations are zero, not what the record's
// memory held before (an earlier call's record on the same stack).
TEST(NativeCall, EverySlotAfterTheArgumentsStartsAtZero) {
  NativeContext record;
  // The pattern makes a forgotten slot show up as 0xA5A5A5A5. Fresh stack memory might happen to
  // be zero and hide it.
  std::memset(&record, 0xA5, sizeof record);
  native_call::Fill(record, Handle{0x5001});

  EXPECT_EQ(record.argCount, 1u);
  EXPECT_EQ(record.args[0], 0x5001u);
  EXPECT_EQ(record.resultPtr, record.args);
  EXPECT_EQ(record.argsPtr, record.args);
  for (std::size_t slot = 1; slot < kNativeArgSlots; ++slot) {
    EXPECT_EQ(record.args[slot], 0u) << "slot " << slot;
  }
  EXPECT_EQ(record.vectorCount, 0u);
  for (std::size_t entry = 0; entry < kNativeVectorCount; ++entry) {
    EXPECT_EQ(record.vectorDest[entry], nullptr) << "entry " << entry;
    // Compared as bits because -0.0f equals 0.0f as a float, though its pattern is 0x80000000.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(record.vectorData[entry].x), 0u) << "entry " << entry;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(record.vectorData[entry].y), 0u) << "entry " << entry;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(record.vectorData[entry].z), 0u) << "entry " << entry;
    EXPECT_EQ(record.vectorData[entry].reserved, 0u) << "entry " << entry;
  }
}

TEST(NativeCall, TheAlternateEntryIsAskedForOnEveryCallAndSkippedWhenMissing) {
  RecordingBackend host;
  host.alternateFound = false;
  DrawSpriteUV(5, 0.25f, 0.5f, 0.02f, 0.1f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0, 255, 255, 255);
  EXPECT_EQ(host.lookups, 1);
  EXPECT_TRUE(host.calls.empty());

  host.alternateFound = true;
  DrawSpriteUV(5, 0.25f, 0.5f, 0.02f, 0.1f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0, 255, 255, 255);
  DrawSpriteUV(5, 0.25f, 0.5f, 0.02f, 0.1f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0, 255, 255, 255);
  // One failed lookup plus two successful ones: neither outcome is remembered for the next call.
  EXPECT_EQ(host.lookups, 3);
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_TRUE(host.calls[0].alternate) << "the alternate native never goes through the hash path";
  EXPECT_EQ(host.calls[0].hash, 0x2D1D17C9u);
  const NativeContext& record = host.calls[0].record;
  // The texture, nine floats and four integers make 14 slots. Slots 0, 6 and 13 sample the start,
  // the middle and the end.
  EXPECT_EQ(record.argCount, 14u);
  EXPECT_EQ(record.args[0], 5u);
  EXPECT_EQ(record.args[6], Bits(0.5f));
  EXPECT_EQ(record.args[13], 255u);
}

}  // namespace
