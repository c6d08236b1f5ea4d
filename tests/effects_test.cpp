// The exhaust effects on the simulated host: which source decides the emitters of each family,
// the names, scales and rotations per episode, the handle slots, the row-selection rule with its
// extras, the stops, and the splutter's camera shake. Built once for each build; `legacyBuild`
// tells which. The operations are called as the frame driver calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effects/effects.h"
#include "effects/emitter_search.h"
#include "settings/settings.h"
#include "shell/build_variant.h"
#include "shell/frame_driver.h"
#include "simhost/sim_host.h"
#include "tests/plugin_fixture.h"

namespace {

constexpr ModelHash kTwinPipeModel = 0x4B5C5320;    // extra 0: two pipes on the left
constexpr ModelHash kAngledPipeModel = 0x39F9C898;  // extra 0: two pipes with rx -10
constexpr ModelHash kUnknownModel = 0x00C0FFEE;
constexpr ModelHash kBodyKitModel = 0x8FC3AADC;    // rows for extras 1, 2 and 3 only
constexpr ModelHash kExtraFourModel = 0xEB70965F;  // extra 0 and extra 4, one pipe each
constexpr ModelHash kLightBarModel = 0x47B9138A;   // one row each for extras 6, 7 and 8
// The two models with hard-coded emitters, by their hashes rather than the plug-in's names.
constexpr ModelHash kExtraSwitchedModel = 0xDB20A373;
constexpr ModelHash kOverrideModel = 0xCADD5D2D;
constexpr ModelHash kExtraSevenModel = 0x04F48FC4;  // extra 0 and extra 7
constexpr ModelHash kPerFamilyIndexModel = 0xA0438767;
constexpr ModelHash kFivePipeModel = 0x18F25AC7;  // extra 0: emitters 1 to 5
constexpr ModelHash kMirroredSplutterModel = 0x50B0215A;

struct Geometry {
  float x, y, z, rx, ry, rz;
};

// One effect as the host saw it started or triggered.
struct Effect {
  std::string name;
  Geometry at;
  float scale;
  bool operator==(const Effect& other) const {
    return name == other.name && std::memcmp(&at, &other.at, sizeof at) == 0 &&
           scale == other.scale;
  }
};

void PrintTo(const Effect& effect, std::ostream* out) {
  const Geometry& at = effect.at;
  *out << effect.name << " (" << at.x << ", " << at.y << ", " << at.z << "; " << at.rx << ", "
       << at.ry << ", " << at.rz << ") x" << effect.scale;
}

Geometry Turned(Geometry at, float degrees) {
  at.rx = static_cast<float>(static_cast<double>(at.rx) + degrees);
  return at;
}

// Geometry of the telling rows and hard-coded emitters.
constexpr Geometry kTwinPipe1 = {-0.44f, -2.70f, -0.42f, 0, 0, 0};
constexpr Geometry kTwinPipe2 = {-0.54f, -2.70f, -0.42f, 0, 0, 0};
constexpr Geometry kAngledPipe1 = {-0.50f, -2.52f, -0.11f, -10, 0, 10};
constexpr Geometry kAngledPipe2 = {0.50f, -2.52f, -0.11f, -10, 0, -10};
constexpr Geometry kOverridePair1 = {-0.06f, -0.99f, 0.52f, -10, 0, 0};
constexpr Geometry kOverridePair2 = {0.06f, -0.99f, 0.52f, -10, 0, 0};
constexpr Geometry kOverrideRow1 = {0.04f, -0.90f, 0.35f, 0, 0, 0};
constexpr Geometry kOverrideRow2 = {-0.04f, -0.90f, 0.35f, 0, 0, 0};
constexpr Geometry kSwitchedExtra1 = {0.18f, -0.55f, -0.29f, 0, 0, 30};
constexpr Geometry kSwitchedExtra2a = {0.18f, -0.68f, -0.30f, 0, 0, 0};
constexpr Geometry kSwitchedExtra2b = {0.14f, -0.17f, -0.33f, 0, 0, 0};
constexpr Geometry kExtraFourPipe0 = {0.49f, -2.15f, -0.15f, 0, 0, 0};
constexpr Geometry kExtraFourPipe4 = {0.40f, -2.15f, -0.15f, 0, 0, 0};
constexpr Geometry kLightBar8 = {0.25f, -0.75f, -0.08f, -20, 0, 0};
constexpr Geometry kSlotEmitterA = {0.30f, -2.10f, -0.30f, 5, 0, 0};
constexpr Geometry kSlotEmitterB = {-0.30f, -2.10f, -0.30f, 5, 0, 0};

enum class Family { Flames, Bursts, Splutter };

void PrintTo(Family family, std::ostream* out) {
  *out << (family == Family::Flames ? "flames" : family == Family::Bursts ? "bursts" : "splutter");
}

constexpr Family kAllFamilies[] = {Family::Flames, Family::Bursts, Family::Splutter};

// The names a family gives the hard-coded models and custom slots, and its table names for the
// plain models, in episodes 1 and 2.
const char* GenericName(Family family) {
  return family == Family::Flames   ? "nitro_afterburner"
         : family == Family::Bursts ? "nitro_burst_dub"
                                    : "nitro_splutter_dub";
}
const char* PlainRowName(Family family) {
  return family == Family::Flames   ? "nitro_afterburner"
         : family == Family::Bursts ? "nitro_burst_dub"
                                    : "nitro_splutter";
}

Effect Normal(Family family, Geometry at) {
  return {GenericName(family), at, 1.0f};
}
Effect PlainRow(Family family, Geometry at) {
  return {PlainRowName(family), at, 1.0f};
}
// The base game's stand-ins: smoke for flames, a gas jet turned up for bursts. The splutter has
// none.
Effect BaseGame(Family family, Geometry at) {
  if (family == Family::Flames) return {"ambient_cig_smoke", at, 5.0f};
  if (family == Family::Bursts) return {"shot_gas_canister", Turned(at, 90.0f), 0.3f};
  return Normal(family, at);
}

struct Slot {
  int bank;
  int index;
  auto operator<=>(const Slot&) const = default;
};

void PrintTo(const Slot& slot, std::ostream* out) {
  *out << "bank " << slot.bank << " slot " << slot.index;
}

ModelHash ModelArg(const sim::TraceCall& call) {
  return std::get<std::uint32_t>(call.arguments.at(0));
}

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEffects(); }
  void TearDown() override {
    for (const std::string& anomaly : host.Anomalies()) ADD_FAILURE() << anomaly;
  }

  // As after a load: no slots, no handles; the player drives the host's vehicle.
  void ResetEffects() {
    std::memset(customSlots, 0, sizeof customSlots);
    FlameHandles = {};
    BurstHandles = {};
    playerVehicle = host.state().vehicle.handle;
  }

  sim::VehicleState& Vehicle() { return host.state().vehicle; }
  void UseModel(ModelHash model) { Vehicle().model = model; }
  void SwitchExtrasOn(std::initializer_list<int> extras) {
    for (const int extra : extras) Vehicle().extras[extra] = 1;
  }

  // Custom slot `number` (1 to 10) for the model, with the given emitters (1 to 4) enabled.
  void SetCustomSlot(int number, ModelHash model,
                     std::initializer_list<std::pair<int, Geometry>> emitters) {
    CustomSlot& slot = customSlots[number - 1];
    slot.enable = 1;
    slot.modelHash = model;
    for (const auto& [emitterNumber, at] : emitters) {
      slot.emitters[emitterNumber - 1] = {1, at.x, at.y, at.z, at.rx, at.ry, at.rz};
    }
  }

  // Runs one operation of the family on a fresh trace.
  void Run(Family family) {
    host.ClearTrace();
    if (family == Family::Flames) StartFlames();
    if (family == Family::Bursts) StartBursts();
    if (family == Family::Splutter) TriggerSplutter();
  }

  // Every effect the family asked the host for, in order.
  std::vector<Effect> Effects(Family family) const {
    const char* native =
        family == Family::Splutter ? "TriggerEffectOnVehicle" : "StartEffectOnVehicle";
    std::vector<Effect> effects;
    for (const sim::TraceCall& call : host.CallsNamed(native)) {
      EXPECT_EQ(sim::IntArg(call, 1), playerVehicle) << "effects go on the player's vehicle";
      effects.push_back({sim::TextArg(call, 0),
                         {sim::FloatArg(call, 2), sim::FloatArg(call, 3), sim::FloatArg(call, 4),
                          sim::FloatArg(call, 5), sim::FloatArg(call, 6), sim::FloatArg(call, 7)},
                         sim::FloatArg(call, 8)});
    }
    return effects;
  }

  // Where each started handle went, in start order; a handle found in no slot is reported as
  // bank -1.
  std::vector<Slot> SlotsOfStartedHandles(const EffectHandleBank& bank) const {
    std::vector<Slot> slots;
    for (const sim::TraceCall& call : host.CallsNamed("StartEffectOnVehicle")) {
      const Handle handle = std::get<std::int32_t>(*call.answer);
      Slot found = {-1, 0};
      for (int b = 0; b < kHandleBankCount; ++b) {
        for (int i = 0; i < kSlotsPerBank; ++i) {
          if (bank.handles[b][i] == handle) found = {b, i + 1};
        }
      }
      slots.push_back(found);
    }
    return slots;
  }

  std::vector<std::string> CallNames() const {
    std::vector<std::string> names;
    for (const sim::TraceCall& call : host.Trace()) names.push_back(call.name);
    return names;
  }

  std::vector<Handle> StartedHandles() const {
    std::vector<Handle> handles;
    for (const sim::TraceCall& call : host.CallsNamed("StartEffectOnVehicle")) {
      handles.push_back(std::get<std::int32_t>(*call.answer));
    }
    return handles;
  }

  std::vector<Handle> StoppedHandles() const {
    std::vector<Handle> handles;
    for (const sim::TraceCall& call : host.CallsNamed("StopEffect")) {
      handles.push_back(sim::IntArg(call, 0));
    }
    return handles;
  }

  sim::SimHost host;
};

TEST_F(EffectsTest, AMissingVehicleGetsNoEffectAndNoQueryBeyondItsExistence) {
  const struct {
    Handle vehicle;
    bool exists;
  } cases[] = {{0, true}, {0x2001, false}};
  for (const auto& row : cases) {
    for (const Family family : kAllFamilies) {
      SCOPED_TRACE(testing::PrintToString(family));
      host.ClearTrace();
      playerVehicle = row.vehicle;
      Vehicle().exists = row.exists;
      Run(family);
      const std::vector<std::string> expected = row.vehicle == 0
                                                    ? std::vector<std::string>{}
                                                    : std::vector<std::string>{"DoesVehicleExist"};
      EXPECT_EQ(CallNames(), expected);
    }
  }
}

// A custom slot for a model that is also in the table wins: no table row is even looked at.
TEST_F(EffectsTest, ACustomSlotWinsOverTheTable) {
  SetCustomSlot(1, kTwinPipeModel, {{2, kSlotEmitterA}, {4, kSlotEmitterB}});
  UseModel(kTwinPipeModel);
  for (const Family family : kAllFamilies) {
    SCOPED_TRACE(testing::PrintToString(family));
    Run(family);
    EXPECT_EQ(Effects(family),
              (std::vector<Effect>{Normal(family, kSlotEmitterA), Normal(family, kSlotEmitterB)}));
    EXPECT_TRUE(host.CallsNamed("IsModelClassC").empty());
    if (family != Family::Splutter) {
      const EffectHandleBank& bank = family == Family::Flames ? FlameHandles : BurstHandles;
      EXPECT_EQ(SlotsOfStartedHandles(bank), (std::vector<Slot>{{0, 2}, {0, 4}}));
    }
  }
}

// The two slots are neighbours: the slot used fires its own four emitters and nothing of the
// slot after it.
TEST_F(EffectsTest, OfTwoSlotsForOneModelTheLowerNumberedOneIsUsed) {
  customSlots[0] = {2, "", kTwinPipeModel, {{1, 9, 9, 9, 0, 0, 0}}};  // on only when exactly 1
  SetCustomSlot(3, kTwinPipeModel, {{1, kSlotEmitterA}});
  SetCustomSlot(4, kTwinPipeModel, {{1, kSlotEmitterB}});
  UseModel(kTwinPipeModel);
  for (const Family family : kAllFamilies) {
    SCOPED_TRACE(testing::PrintToString(family));
    Run(family);
    EXPECT_EQ(Effects(family), std::vector<Effect>{Normal(family, kSlotEmitterA)});
  }
}

TEST_F(EffectsTest, AnEnabledSlotWithoutEmittersStillEndsTheSearch) {
  SetCustomSlot(2, kTwinPipeModel, {});
  UseModel(kTwinPipeModel);
  for (const Family family : kAllFamilies) {
    Run(family);
    EXPECT_TRUE(Effects(family).empty()) << testing::PrintToString(family);
    EXPECT_TRUE(host.CallsNamed("GetModelDimensions").empty());
  }
}

// The extra-switched model keeps its hard-coded emitters and still lets a slot add its own.
TEST_F(EffectsTest, ASlotNamingTheExtraSwitchedModelAddsToItsHardCodedEmitters) {
  SetCustomSlot(2, kExtraSwitchedModel, {{3, kSlotEmitterA}});
  UseModel(kExtraSwitchedModel);
  SwitchExtrasOn({1, 2});
  for (const Family family : kAllFamilies) {
    SCOPED_TRACE(testing::PrintToString(family));
    Run(family);
    EXPECT_EQ(
        Effects(family),
        (std::vector<Effect>{Normal(family, kSwitchedExtra1), Normal(family, kSwitchedExtra2a),
                             Normal(family, kSwitchedExtra2b), Normal(family, kSlotEmitterA)}));
  }
}

TEST_F(EffectsTest, HandlesGoToTheSlotOfTheirSource) {
  const struct {
    const char* what;
    ModelHash model;
    std::vector<int> extras;
    std::vector<Slot> flameSlots;
    std::vector<Slot> burstSlots;
  } cases[] = {
      {"extra-switched model",
       kExtraSwitchedModel,
       {1, 2},
       {{6, 1}, {7, 1}, {7, 2}},
       {{6, 1}, {6, 2}, {6, 3}}},
      {"table rows by extra", kExtraFourModel, {4}, {{0, 1}, {4, 1}}, {{0, 1}, {4, 1}}},
      {"one point, an index per family", kPerFamilyIndexModel, {}, {{0, 1}}, {{0, 3}}},
      {"five pipes",
       kFivePipeModel,
       {},
       {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}},
       {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
      {"override model", kOverrideModel, {}, {{0, 1}, {0, 2}}, {{0, 1}, {0, 2}}},
      {"dimension fallback", kUnknownModel, {}, {{0, 1}, {0, 4}}, {{0, 1}, {0, 4}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    ResetEffects();
    UseModel(row.model);
    Vehicle().extras = {};
    for (const int extra : row.extras) Vehicle().extras[extra] = 1;
    host.ClearTrace();
    StartFlames();
    EXPECT_EQ(SlotsOfStartedHandles(FlameHandles), row.flameSlots);
    host.ClearTrace();
    StartBursts();
    EXPECT_EQ(SlotsOfStartedHandles(BurstHandles), row.burstSlots);
  }
}

// The override model's hard-coded pair: per family, episode and a custom slot naming it. The
// flames of the legacy build test the pair before the slots; the splutter always does.
TEST_F(EffectsTest, TheOverrideModelByEpisodeAndCustomSlot) {
  enum Source { HardCodedPair, TableRows, CustomSlotEmitter };
  const struct {
    Family family;
    std::int32_t episode;
    bool slotNamesIt;
    Source expected;
  } cases[] = {
      {Family::Flames, 0, false, HardCodedPair},
      {Family::Flames, 1, false, HardCodedPair},
      {Family::Flames, 2, false, TableRows},
      {Family::Flames, 0, true, legacyBuild ? HardCodedPair : CustomSlotEmitter},
      {Family::Flames, 1, true, legacyBuild ? HardCodedPair : CustomSlotEmitter},
      {Family::Flames, 2, true, CustomSlotEmitter},
      {Family::Bursts, 0, false, HardCodedPair},
      {Family::Bursts, 1, false, HardCodedPair},
      {Family::Bursts, 2, false, TableRows},
      {Family::Bursts, 0, true, CustomSlotEmitter},
      {Family::Bursts, 1, true, CustomSlotEmitter},
      {Family::Bursts, 2, true, CustomSlotEmitter},
      {Family::Splutter, 0, false, HardCodedPair},
      {Family::Splutter, 1, false, HardCodedPair},
      {Family::Splutter, 2, false, TableRows},
      {Family::Splutter, 0, true, HardCodedPair},
      {Family::Splutter, 1, true, HardCodedPair},
      {Family::Splutter, 2, true, CustomSlotEmitter},
  };
  UseModel(kOverrideModel);
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(row.family) << ", episode "
                                    << row.episode << (row.slotNamesIt ? ", slot" : ""));
    std::memset(customSlots, 0, sizeof customSlots);
    if (row.slotNamesIt) SetCustomSlot(4, kOverrideModel, {{1, kSlotEmitterA}});
    host.state().episode = row.episode;
    Run(row.family);

    const auto named = [&](Geometry at) {
      return row.episode == 0 ? BaseGame(row.family, at) : Normal(row.family, at);
    };
    std::vector<Effect> expected;
    if (row.expected == HardCodedPair) expected = {named(kOverridePair1), named(kOverridePair2)};
    if (row.expected == TableRows) {
      expected = {PlainRow(row.family, kOverrideRow1), PlainRow(row.family, kOverrideRow2)};
    }
    if (row.expected == CustomSlotEmitter) expected = {named(kSlotEmitterA)};
    EXPECT_EQ(Effects(row.family), expected);
  }
}

// In the base game flames become smoke at five times the size and bursts a gas jet turned up by
// 90 degrees at 0.3; the splutter keeps its names. Custom slots, the extra-switched model and
// the fallback are substituted the same way.
TEST_F(EffectsTest, TheBaseGameSubstitutesItsOwnEffects) {
  host.state().episode = 0;
  UseModel(kAngledPipeModel);
  for (const Family family : {Family::Flames, Family::Bursts}) {
    Run(family);
    EXPECT_EQ(Effects(family), (std::vector<Effect>{BaseGame(family, kAngledPipe1),
                                                    BaseGame(family, kAngledPipe2)}));
  }
  EXPECT_EQ(Effects(Family::Bursts)[0].at.rx, 80.0f) << "rx -10 turned by 90";
  host.ClearTrace();
  TriggerSplutter();
  EXPECT_EQ(Effects(Family::Splutter),
            (std::vector<Effect>{{"nitro_splutter", kAngledPipe1, 1.0f},
                                 {"nitro_splutter", kAngledPipe2, 1.0f}}));

  UseModel(kExtraSwitchedModel);
  SwitchExtrasOn({1});
  host.ClearTrace();
  StartBursts();
  EXPECT_EQ(Effects(Family::Bursts),
            std::vector<Effect>{BaseGame(Family::Bursts, kSwitchedExtra1)});
  EXPECT_EQ(Effects(Family::Bursts)[0].at.rx, 90.0f);
}

TEST_F(EffectsTest, TheRowNamesApplyInBothEpisodes) {
  UseModel(0x2B26F456);  // its own afterburner, splutter and burst
  const Geometry first = {0.80f, -0.95f, -0.30f, 0, 0, 41};
  const std::pair<Family, const char*> names[] = {{Family::Flames, "nitro_afterburner_dukes"},
                                                  {Family::Bursts, "nitro_burst_dukes"},
                                                  {Family::Splutter, "nitro_splutter_dukes"}};
  for (const std::int32_t episode : {1, 2}) {
    host.state().episode = episode;
    for (const auto& [family, name] : names) {
      Run(family);
      ASSERT_EQ(Effects(family).size(), 4u);
      EXPECT_EQ(Effects(family)[0], (Effect{name, first, 1.0f})) << "episode " << episode;
    }
  }
}

// A model in no source gets two emitters 0.2 inside the rear face of its bounding box, the
// 0.2 added in double precision (it shows where the sum crosses into finer float steps).
TEST_F(EffectsTest, AModelInNoSourceGetsTheBoundingBoxFallback) {
  constexpr float kRearFace = -0.4509f;
  const float y = static_cast<float>(static_cast<double>(kRearFace) + 0.2);
  ASSERT_NE(y, kRearFace + 0.2f);
  host.state().modelBounds[kUnknownModel] = {{-0.4f, kRearFace, -0.3f}, {0.4f, 0.6f, 0.5f}};
  UseModel(kUnknownModel);
  const Geometry right = {0.05f, y, -0.2f, 0, 0, 0};
  const Geometry left = {-0.05f, y, -0.2f, 0, 0, 0};
  const struct {
    Family family;
    std::int32_t episode;
    std::vector<Effect> expected;
  } cases[] = {
      {Family::Flames, 1, {Normal(Family::Flames, right), Normal(Family::Flames, left)}},
      {Family::Flames, 0, {BaseGame(Family::Flames, right), BaseGame(Family::Flames, left)}},
      {Family::Bursts, 2, {Normal(Family::Bursts, right), Normal(Family::Bursts, left)}},
      {Family::Bursts, 0, {BaseGame(Family::Bursts, right), BaseGame(Family::Bursts, left)}},
      {Family::Splutter, 0, {{"nitro_splutter", right, 1.0f}, {"nitro_splutter", left, 1.0f}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message()
                 << testing::PrintToString(row.family) << ", episode " << row.episode);
    host.state().episode = row.episode;
    Run(row.family);
    EXPECT_EQ(Effects(row.family), row.expected);
    ASSERT_EQ(host.CallsNamed("GetModelDimensions").size(), 1u);
    EXPECT_EQ(ModelArg(host.CallsNamed("GetModelDimensions")[0]), kUnknownModel);
  }
}

// A model that matched but whose rows all need extras that are off gets nothing at all, not the
// fallback; the same holds for the extra-switched model with neither extra on.
TEST_F(EffectsTest, AMatchedModelWithItsExtrasOffGetsNothing) {
  for (const ModelHash model : {kBodyKitModel, kExtraSwitchedModel}) {
    UseModel(model);
    Vehicle().extras = {0, 2, 2, 2, 0, 0, 0, 0, 0};  // only exactly 1 counts as on
    for (const Family family : kAllFamilies) {
      Run(family);
      EXPECT_TRUE(Effects(family).empty()) << testing::PrintToString(family);
      EXPECT_TRUE(host.CallsNamed("GetModelDimensions").empty());
    }
  }
}

// Every matching row is judged on its own, so rows of several extras can start together.
TEST_F(EffectsTest, RowsOfSeveralExtrasStartTogether) {
  UseModel(kExtraFourModel);
  SwitchExtrasOn({4});
  for (const Family family : kAllFamilies) {
    Run(family);
    EXPECT_EQ(Effects(family), (std::vector<Effect>{PlainRow(family, kExtraFourPipe0),
                                                    PlainRow(family, kExtraFourPipe4)}))
        << testing::PrintToString(family);
  }
}

// The row-selection rule. Class C models follow extras 6, 7 and 8 only (extra 0 rows while none
// of them is on); other models need each row's own extra, and a row needing extra 8 follows
// the 6/7/8 rule for bursts and splutter but never starts a flame.
TEST_F(EffectsTest, RowSelectionByModelClassAndExtras) {
  const struct {
    const char* what;
    ModelHash model;
    bool classC;
    std::vector<int> extrasOn;
    std::vector<int> flameExtras;  // required extras of the flame rows that start
    std::vector<int> burstExtras;  // the same for bursts and for the splutter
  } cases[] = {
      {"plain model, extra 7 off", kExtraSevenModel, false, {}, {0, 0}, {0, 0}},
      {"plain model, extra 7 on", kExtraSevenModel, false, {7}, {0, 0, 7}, {0, 0, 7}},
      {"class C, no 6/7/8", kExtraSevenModel, true, {1}, {0, 0}, {0, 0}},
      {"class C, extra 7 on", kExtraSevenModel, true, {7}, {7}, {7}},
      {"class C, extras 1 to 5 never", kBodyKitModel, true, {1, 2, 3}, {}, {}},
      {"plain model, extras 1 and 3 on", kBodyKitModel, false, {1, 3}, {1, 3, 3}, {1, 3, 3}},
      {"plain, extra 8 on", kLightBarModel, false, {8}, {}, {8}},
      {"plain, extras 6 and 8 on", kLightBarModel, false, {6, 8}, {6}, {6, 8}},
      {"class C, extra 8 on", kLightBarModel, true, {8}, {8}, {8}},
      {"class C, extras 6 and 7 on", kLightBarModel, true, {6, 7}, {6, 7}, {6, 7}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    UseModel(row.model);
    host.state().classC.clear();
    if (row.classC) host.state().classC.insert(row.model);
    Vehicle().extras = {};
    for (const int extra : row.extrasOn) Vehicle().extras[extra] = 1;
    for (const Family family : kAllFamilies) {
      SCOPED_TRACE(testing::PrintToString(family));
      Run(family);
      std::vector<int> started;
      for (const Effect& effect : Effects(family)) {
        for (const EmitterPreset& preset : PresetRowsOfModel(row.model)) {
          if (preset.effectName == effect.name && preset.x == effect.at.x &&
              preset.y == effect.at.y && preset.z == effect.at.z) {
            started.push_back(preset.requiredExtra);
            break;
          }
        }
      }
      EXPECT_EQ(started, family == Family::Flames ? row.flameExtras : row.burstExtras);
      EXPECT_TRUE(host.CallsNamed("GetModelDimensions").empty());
    }
  }
}

TEST_F(EffectsTest, ExtraEightWithoutClassCGivesBurstAndSplutterButNoFlame) {
  UseModel(kLightBarModel);
  SwitchExtrasOn({8});
  for (const Family family : kAllFamilies) {
    Run(family);
    const std::vector<Effect> expected = family == Family::Flames
                                             ? std::vector<Effect>{}
                                             : std::vector<Effect>{Normal(family, kLightBar8)};
    EXPECT_EQ(Effects(family), expected) << testing::PrintToString(family);
  }
  StartBursts();
  EXPECT_NE(BurstHandles.handles[8][0], 0);
}

// The host sees the queries of a plain walk over the table: per matching row the episode (not
// for the splutter), the model class, then the extras that row needs.
TEST_F(EffectsTest, TheSearchAsksTheHostRowByRow) {
  UseModel(kLightBarModel);
  host.state().classC.insert(kLightBarModel);
  SwitchExtrasOn({6});
  const std::vector<std::string> row = {"GetCurrentEpisode", "IsModelClassC", "IsVehicleExtraOn",
                                        "IsVehicleExtraOn", "IsVehicleExtraOn"};
  std::vector<std::string> looped = {"DoesVehicleExist", "GetVehicleModel"};
  for (int extra = 6; extra <= 8; ++extra) {
    looped.insert(looped.end(), row.begin(), row.end());
    if (extra == 6) looped.push_back("StartEffectOnVehicle");
  }
  StartFlames();
  EXPECT_EQ(CallNames(), looped);
  const std::vector<std::int32_t> extrasAsked = {6, 7, 8, 6, 7, 8, 6, 7, 8};
  std::vector<std::int32_t> asked;
  for (const auto& call : host.CallsNamed("IsVehicleExtraOn")) {
    EXPECT_EQ(sim::IntArg(call, 0), playerVehicle);
    asked.push_back(sim::IntArg(call, 1));
  }
  EXPECT_EQ(asked, extrasAsked);
  for (const auto& call : host.CallsNamed("IsModelClassC")) {
    EXPECT_EQ(ModelArg(call), kLightBarModel);
  }

  host.ClearTrace();
  host.state().cameraActive = false;
  TriggerSplutter();
  std::vector<std::string> splutter = {"DoesVehicleExist", "GetVehicleModel"};
  for (int extra = 6; extra <= 8; ++extra) {
    splutter.insert(splutter.end(), row.begin() + 1, row.end());
    if (extra == 6) splutter.push_back("TriggerEffectOnVehicle");
  }
  splutter.insert(splutter.end(), {"GetGameCamera", "IsCameraActive"});
  EXPECT_EQ(CallNames(), splutter);
}

// With an episode the host should not report, a matching custom slot is passed over (so is any
// later one) and the table decides; the extra-switched model starts no looped effect, the
// splutter's override pair holds, and table rows keep their names.
TEST_F(EffectsTest, AnUnknownEpisodePassesOverTheSlotsAndHardCodedEmitters) {
  host.state().episode = 3;
  SetCustomSlot(1, kTwinPipeModel, {{1, kSlotEmitterA}});
  SetCustomSlot(2, kTwinPipeModel, {{1, kSlotEmitterB}});
  SetCustomSlot(3, kOverrideModel, {{1, kSlotEmitterA}});
  const struct {
    ModelHash model;
    Family family;
    std::vector<Effect> expected;
  } cases[] = {
      {kTwinPipeModel,
       Family::Flames,
       {PlainRow(Family::Flames, kTwinPipe1), PlainRow(Family::Flames, kTwinPipe2)}},
      {kTwinPipeModel,
       Family::Splutter,
       {PlainRow(Family::Splutter, kTwinPipe1), PlainRow(Family::Splutter, kTwinPipe2)}},
      {kOverrideModel,
       Family::Bursts,
       {PlainRow(Family::Bursts, kOverrideRow1), PlainRow(Family::Bursts, kOverrideRow2)}},
      {kOverrideModel,
       Family::Splutter,
       {Normal(Family::Splutter, kOverridePair1), Normal(Family::Splutter, kOverridePair2)}},
      {kExtraSwitchedModel, Family::Flames, {}},
      {kExtraSwitchedModel,
       Family::Splutter,
       {Normal(Family::Splutter, kSwitchedExtra1), Normal(Family::Splutter, kSwitchedExtra2a),
        Normal(Family::Splutter, kSwitchedExtra2b)}},
  };
  SwitchExtrasOn({1, 2});
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << row.model << " " << testing::PrintToString(row.family));
    UseModel(row.model);
    Run(row.family);
    EXPECT_EQ(Effects(row.family), row.expected);
    EXPECT_TRUE(host.CallsNamed("GetModelDimensions").empty());
  }

  // Each matching slot is looked at and asks for the episode; the splutter asks nothing else.
  UseModel(kTwinPipeModel);
  Run(Family::Splutter);
  EXPECT_EQ(host.CallsNamed("GetCurrentEpisode").size(), 2u);
}

TEST_F(EffectsTest, TheSplutterUsesItsOwnRowsOfTheTable) {
  const struct {
    ModelHash model;
    std::vector<Effect> expected;
  } cases[] = {
      {kMirroredSplutterModel,
       {{"nitro_splutter", {1.26f, 1.10f, 3.55f, 0, 0, 0}, 1.0f},
        {"nitro_splutter", {-1.26f, 1.10f, 3.55f, 0, 0, 0}, 1.0f}}},
      {kPerFamilyIndexModel, {{"nitro_splutter_dub", {0.20f, -0.63f, -0.26f, 0, 0, 5}, 1.0f}}},
  };
  for (const auto& row : cases) {
    UseModel(row.model);
    host.ClearTrace();
    TriggerSplutter();
    EXPECT_EQ(Effects(Family::Splutter), row.expected) << std::hex << row.model;
  }
}

TEST_F(EffectsTest, StoppingAllEffectsStopsFlamesThenBurstsInBankOrderAndForgetsThem) {
  StopAllEffects();
  StopBursts();
  EXPECT_TRUE(host.CallsNamed("StopEffect").empty()) << "nothing was started yet";

  // Start the higher banks first, so that start order and bank order differ.
  const auto startInMixedOrder = [&] {
    host.ClearTrace();
    UseModel(kExtraFourModel);
    SwitchExtrasOn({4});
    StartFlames();  // bank 0 slot 1, bank 4 slot 1
    StartBursts();
    UseModel(kExtraSwitchedModel);
    SwitchExtrasOn({1, 2});
    StartBursts();  // bank 6 slots 1 to 3
    UseModel(kOverrideModel);
    StartFlames();  // bank 0 slots 1 and 2, replacing the handle in bank 0 slot 1
    return StartedHandles();
  };
  std::vector<Handle> h = startInMixedOrder();
  ASSERT_EQ(h.size(), 9u);
  host.ClearTrace();
  StopAllEffects();
  EXPECT_EQ(StoppedHandles(),
            (std::vector<Handle>{h[7], h[8], h[1], h[2], h[3], h[4], h[5], h[6]}));
  host.ClearTrace();
  StopAllEffects();
  StopBursts();
  EXPECT_TRUE(StoppedHandles().empty()) << "a stopped handle is forgotten";

  h = startInMixedOrder();
  host.ClearTrace();
  StopBursts();
  EXPECT_EQ(StoppedHandles(), (std::vector<Handle>{h[2], h[3], h[4], h[5], h[6]}));
  host.ClearTrace();
  StopAllEffects();
  EXPECT_EQ(StoppedHandles(), (std::vector<Handle>{h[7], h[8], h[1]})) << "the flames are left";
}

// The stop looks at a bank as a whole before its slots; an effect alone in any of the five
// slots is still stopped, whatever nonzero handle the host gave it (1 as well).
TEST_F(EffectsTest, AnEffectAloneInAnySlotIsStopped) {
  UseModel(kFivePipeModel);
  host.state().effectStarts = sim::EffectStartAnswer::CountedFromOne;
  for (int slot = 0; slot < kSlotsPerBank; ++slot) {
    SCOPED_TRACE(slot + 1);
    ResetEffects();
    host.ClearTrace();
    StartBursts();
    const std::vector<Handle> started = StartedHandles();
    ASSERT_EQ(started.size(), 5u);
    for (int other = 0; other < kSlotsPerBank; ++other) {
      if (other != slot) BurstHandles.handles[0][other] = 0;
    }
    host.ClearTrace();
    StopBursts();
    EXPECT_EQ(StoppedHandles(), std::vector<Handle>{started[slot]});
  }
}

// A host may hand the handle of an effect it has stopped out again for a new effect. Once the
// bursts are stopped their slots are empty, so stopping the bursts again leaves alone the flames
// that were given those handles.
TEST_F(EffectsTest, AStoppedHandleGivenToAnotherEffectIsNotStoppedAgain) {
  StartBursts();
  const std::vector<Handle> bursts = StartedHandles();
  ASSERT_EQ(bursts.size(), 2u);
  StopBursts();

  host.state().effectStarts = sim::EffectStartAnswer::Recycled;
  host.ClearTrace();
  StartFlames();
  ASSERT_EQ(StartedHandles(), bursts) << "the host recycles the stopped burst handles";

  host.ClearTrace();
  StopBursts();
  EXPECT_TRUE(StoppedHandles().empty());
  EXPECT_EQ(host.Resources().RunningEffects().size(), 2u) << "the flames burn on";
}

// The camera shakes only when strictly closer than 15; a distance that is not a number does
// not count. An inactive camera stops the shake, not the puffs; a missing vehicle stops both.
TEST_F(EffectsTest, TheSplutterShakesANearbyCamera) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    sim::Vec3 camera;
    bool active;
    bool shakes;
  } cases[] = {
      {"14.9 away", {0.0f, -14.9f, 0.0f}, true, true},
      {"exactly 15 away", {0.0f, -15.0f, 0.0f}, true, false},
      {"far away", {0.0f, -40.0f, 0.0f}, true, false},
      {"distance not a number", {kNaN, 0.0f, 0.0f}, true, false},
      {"camera inactive", {0.0f, -1.0f, 0.0f}, false, false},
  };
  UseModel(kTwinPipeModel);
  const sim::Vec3 car = {100.0f, 200.0f, 5.0f};
  Vehicle().position = car;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    host.state().cameraPosition = {car.x + row.camera.x, car.y + row.camera.y,
                                   car.z + row.camera.z};
    host.state().cameraActive = row.active;
    host.ClearTrace();
    TriggerSplutter();
    EXPECT_EQ(Effects(Family::Splutter).size(), 2u);
    const std::vector<sim::TraceCall> shakes = host.CallsNamed("ShakeCamera");
    if (!row.shakes) {
      EXPECT_TRUE(shakes.empty());
      continue;
    }
    const sim::TraceCall distance = host.CallsNamed("GetDistanceBetweenPoints").at(0);
    const std::vector<float> points = {car.x,
                                       car.y,
                                       car.z,
                                       host.state().cameraPosition.x,
                                       host.state().cameraPosition.y,
                                       host.state().cameraPosition.z};
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(sim::FloatArg(distance, i), points[i]) << "the car first, the camera second";
    }
    const std::vector<std::pair<std::int32_t, float>> axes = {{0, 2.0f}, {1, 1.0f}, {2, 1.0f}};
    ASSERT_EQ(shakes.size(), axes.size());
    for (std::size_t i = 0; i < axes.size(); ++i) {
      EXPECT_EQ(sim::IntArg(shakes[i], 0), sim::kGameCamera);
      EXPECT_EQ(sim::IntArg(shakes[i], 1), axes[i].first);
      EXPECT_EQ(sim::IntArg(shakes[i], 2), 1);
      EXPECT_EQ(sim::IntArg(shakes[i], 3), 60);
      EXPECT_EQ(sim::FloatArg(shakes[i], 4), 0.003f);
      EXPECT_EQ(sim::FloatArg(shakes[i], 5), axes[i].second);
      EXPECT_EQ(sim::FloatArg(shakes[i], 6), 1000.0f);
    }
  }
}

// Every splutter source ends with the camera shake.
TEST_F(EffectsTest, EverySplutterSourceEndsWithTheShake) {
  host.state().cameraPosition = {0.0f, -5.0f, 0.0f};
  SetCustomSlot(1, kTwinPipeModel, {{1, kSlotEmitterA}});
  for (const ModelHash model : {kTwinPipeModel, kOverrideModel, kAngledPipeModel, kUnknownModel}) {
    UseModel(model);
    host.ClearTrace();
    TriggerSplutter();
    EXPECT_EQ(host.CallsNamed("ShakeCamera").size(), 3u) << std::hex << model;
    EXPECT_EQ(host.Trace().back().name, "ShakeCamera");
  }
}

// The effects as the loaded plug-in gives them, frame by frame, in this executable's build.
class EffectsInPlugin : public plugin_test::PluginTest {
 protected:
  static constexpr const char* kEnabled = "[Defaults]\nNitroEnabled=1\n";

  // The player drives a car of the model at boost speed.
  void Drive(ModelHash model) {
    game().vehicle.model = model;
    game().vehicle.speed = 20.0f;
    game().place = sim::PlayerPlace::Driving;
  }

  std::vector<std::string> LastFrameEffectNames(std::string_view native) const {
    std::vector<std::string> names;
    for (const sim::TraceCall& call : LastFrame(native)) names.push_back(sim::TextArg(call, 0));
    return names;
  }

  std::vector<Handle> HandlesOf(const std::vector<sim::TraceCall>& calls) const {
    std::vector<Handle> handles;
    for (const sim::TraceCall& call : calls) {
      handles.push_back(call.answer ? std::get<std::int32_t>(*call.answer) : sim::IntArg(call, 0));
    }
    return handles;
  }
};

// One boost press on a table model: bursts then flames start in the first boosting frame, every
// boosting frame puffs and shakes, the release stops the bursts, slowing down stops the rest.
TEST_P(EffectsInPlugin, OneBoostPressFromStartToStop) {
  Load(kEnabled);
  Drive(kTwinPipeModel);
  game().boostHeld = true;

  host().RunFrame();
  EXPECT_EQ(LastFrameEffectNames("StartEffectOnVehicle"),
            (std::vector<std::string>{"nitro_burst_dub", "nitro_burst_dub", "nitro_afterburner",
                                      "nitro_afterburner"}));
  const std::vector<Handle> started = HandlesOf(LastFrame("StartEffectOnVehicle"));
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(LastFrameEffectNames("TriggerEffectOnVehicle"),
              (std::vector<std::string>{"nitro_splutter", "nitro_splutter"}));
    EXPECT_EQ(LastFrame("ShakeCamera").size(), 3u) << "the camera is close behind the car";
    host().RunFrame();
  }
  EXPECT_TRUE(LastFrame("StartEffectOnVehicle").empty()) << "started once per press";

  game().boostHeld = false;
  host().RunFrame();
  EXPECT_EQ(HandlesOf(LastFrame("StopEffect")), (std::vector<Handle>{started[0], started[1]}));
  EXPECT_TRUE(LastFrame("TriggerEffectOnVehicle").empty());
  EXPECT_EQ(host().Resources().RunningEffects().size(), 2u) << "the flames burn on";

  game().vehicle.speed = 10.0f;
  host().RunFrame();
  EXPECT_EQ(HandlesOf(LastFrame("StopEffect")), (std::vector<Handle>{started[2], started[3]}))
      << "the bursts were stopped already";
  EXPECT_TRUE(host().Resources().RunningEffects().empty());
}

// Right after the load no handle is held, so stopping stops nothing; later the first stop call
// stops flames then bursts, and the calls of the frames after it find nothing left to stop.
TEST_P(EffectsInPlugin, StopsAfterTheLoadStopNothingAndEachEffectIsStoppedOnce) {
  Load(kEnabled);
  game().place = sim::PlayerPlace::OnFoot;
  host().RunFrame();
  EXPECT_TRUE(host().CallsNamed("StopEffect").empty());

  Drive(kTwinPipeModel);
  game().boostHeld = true;
  host().RunFrame();
  const std::vector<Handle> started = HandlesOf(LastFrame("StartEffectOnVehicle"));
  ASSERT_EQ(started.size(), 4u);
  const std::vector<Handle> stopOrder = {started[2], started[3], started[0], started[1]};

  game().place = sim::PlayerPlace::OnFoot;
  host().RunFrame();
  EXPECT_EQ(HandlesOf(LastFrame("StopEffect")), stopOrder);
  host().RunFrame();
  EXPECT_TRUE(LastFrame("StopEffect").empty());
}

// A custom slot read from the settings file puts the effects of every family at its emitters.
TEST_P(EffectsInPlugin, ACustomSlotFromTheSettingsFilePlacesTheEffects) {
  Load(std::string(kEnabled) +
       "[Nitro2]\nEnable=1\nModel=Banshee\nEnable3=1\nx3=0.3\ny3=-2.1\nz3=-0.35\nrx3=5\n");
  Drive(sim::ModelHashOfName("Banshee"));
  game().boostHeld = true;
  host().RunFrame();

  const std::vector<sim::TraceCall> starts = LastFrame("StartEffectOnVehicle");
  const std::vector<sim::TraceCall> puffs = LastFrame("TriggerEffectOnVehicle");
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(puffs.size(), 1u);
  const std::vector<std::pair<sim::TraceCall, std::string>> effects = {
      {starts[0], "nitro_burst_dub"},
      {starts[1], "nitro_afterburner"},
      {puffs[0], "nitro_splutter_dub"}};
  for (const auto& [call, name] : effects) {
    EXPECT_EQ(sim::TextArg(call, 0), name);
    EXPECT_EQ(sim::IntArg(call, 1), game().vehicle.handle);
    const std::vector<float> placed = {sim::FloatArg(call, 2), sim::FloatArg(call, 3),
                                       sim::FloatArg(call, 4), sim::FloatArg(call, 5),
                                       sim::FloatArg(call, 8)};
    EXPECT_EQ(placed, (std::vector<float>{0.3f, -2.1f, -0.35f, 5.0f, 1.0f})) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(ThisBuild, EffectsInPlugin,
                         ::testing::Values(legacyBuild ? sim::Build::BoostLegacy
                                                       : sim::Build::Nitro),
                         plugin_test::BuildName);

}  // namespace
