// The built-in exhaust preset table: every published figure of the table recomputed from the rows
// (counts per family, name, extra and emitter index, the name combination and extras of every
// model, the row order), the telling rows exactly, and the model index against a plain walk.
#include "effects/preset_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

constexpr EffectFamily kFlame = EffectFamily::Flame;
constexpr EffectFamily kSplutter = EffectFamily::Splutter;
constexpr EffectFamily kBurst = EffectFamily::Burst;
constexpr EffectFamily kFamilies[] = {kFlame, kSplutter, kBurst};

constexpr ModelHash kModelsInTableOrder[] = {
    0x4B5C5320, 0x5D0AAC8F, 0x45D56ADA, 0xC1E908D2, 0x7A61B330, 0x32B91AE8, 0xEB70965F, 0x4020325C,
    0x898ECCEA, 0xD756460C, 0xAFBB2CA4, 0xC9E8FF76, 0xD577C962, 0x705A3E41, 0x779F23AA, 0xFBFD5B62,
    0x86FE0B60, 0x3F637729, 0x067BC037, 0x09B56631, 0xBC993509, 0x2B26F456, 0x8A765902, 0xD7278283,
    0x8FC3AADC, 0xEF7ED55D, 0x81A9CDDF, 0x432EA949, 0xBE9075F1, 0x3A196CEA, 0x3D285C4A, 0x73920F8E,
    0x50B0215A, 0x255FC509, 0x58E49664, 0x7836CE2F, 0x28420460, 0x34B7390F, 0xEB9F21D3, 0x1D06D681,
    0x18F25AC7, 0xB3206692, 0x34DD8AA1, 0x4BA4E8DC, 0xFDCAF758, 0x81634188, 0x4DC293EA, 0xB4D8797E,
    0xED7EADA4, 0x1F52A43F, 0x22C16A2F, 0x35ED670B, 0x08DE2A8B, 0x71EF6313, 0x506434F6, 0x21EEE87D,
    0xCFCFEB3B, 0x84282613, 0xA1363020, 0x6D19CCBC, 0x809AA4CB, 0x07D10BDC, 0x5208A519, 0x79FBB0C5,
    0x9F05F101, 0xEB221FC2, 0xF8DE29A8, 0x8FB66F9B, 0x8B0D2BA6, 0xBB6B404F, 0x8EB78F5A, 0x52DB01E0,
    0x04F48FC4, 0xCD935EF9, 0x2560B2FC, 0x8CD0264C, 0xF26CEFF9, 0xE53C7459, 0x4B5D021E, 0x9B909C94,
    0xECC96C3F, 0x50732C82, 0x50249008, 0xCFB3870C, 0x72A4C31E, 0x63FFE6EC, 0x6827CF72, 0x66B4FC45,
    0x8B13F083, 0x39DA2754, 0xEE6024BC, 0x6C9962A9, 0xC703DB5F, 0x480DAF95, 0x72435A19, 0x8EF34547,
    0x5B73F5B7, 0xCEC6B9B7, 0x973141FC, 0xDD3BD501, 0xE2504942, 0x779B4F2D, 0x69F06B57, 0x737DAEC2,
    0xBE6FF06A, 0x92E56A2C, 0x9229E4EB, 0x22DC8E7F, 0x47B9138A, 0xC9CEAF06, 0x2EF89E46, 0xDE05FB87,
    0x63ABADE7, 0x2189D250, 0xCADD5D2D, 0xEF1E8F88, 0xEDD516C6, 0x9AE6DDA1, 0x44623884, 0xD0EB2BE5,
    0x9C669788, 0xDCBCBE48, 0x0350D1AB, 0x4B6C568A, 0x11F76C14, 0xFDEFAEC3, 0x71FA16EA, 0x36299F36,
    0x8A63C7B9, 0xB52B5113, 0xA774B5A6, 0x4FB1A214, 0x3EA948D6, 0x2B7F9DE3, 0xF92AEC4D, 0x42F2ED16,
    0x61A3B9BA, 0x39F9C898, 0xF79A00F7, 0x1C71E76F, 0x0874169A, 0xBF49FF01, 0x2CC9DF45, 0x3BAB7D08,
    0x4949A7F8, 0xDDF716D8, 0xF9300CC5, 0x77934CEE, 0xE7AD9DF9, 0x971AB25B, 0x97FA4F36, 0xF0C2A91F,
    0xF683EACA, 0x2FCECEB7, 0xA0438767, 0x0C5E290F, 0x885F3671, 0xFF22D208, 0xEA9789D1, 0x322CF98F,
    0xB12314E0, 0xFB5D56B8, 0x8EDCFA90, 0x7F1CBD70,
};

std::span<const EmitterPreset> AllRows() {
  return {PresetTable, kPresetRowCount};
}

std::vector<const EmitterPreset*> RowsOf(ModelHash model) {
  std::vector<const EmitterPreset*> rows;
  for (const EmitterPreset& row : AllRows()) {
    if (row.model == model) rows.push_back(&row);
  }
  return rows;
}

template <typename Key, typename KeyOf>
std::map<Key, int> CountRows(KeyOf keyOf) {
  std::map<Key, int> counts;
  for (const EmitterPreset& row : AllRows()) ++counts[keyOf(row)];
  return counts;
}

TEST(PresetTableTest, ModelsComeInTheListedOrderEachAsOneRun) {
  std::vector<ModelHash> runs;
  for (const EmitterPreset& row : AllRows()) {
    if (runs.empty() || runs.back() != row.model) runs.push_back(row.model);
  }
  EXPECT_EQ(runs,
            std::vector<ModelHash>(std::begin(kModelsInTableOrder), std::end(kModelsInTableOrder)));
}

TEST(PresetTableTest, RowCountsPerFamilyNameExtraAndIndex) {
  using FamilyName = std::pair<EffectFamily, std::string_view>;
  const std::map<FamilyName, int> expectedPerName = {
      {{kFlame, "nitro_afterburner"}, 344},       {{kFlame, "nitro_afterburner_superd"}, 10},
      {{kFlame, "nitro_afterburner_huntley"}, 6}, {{kFlame, "nitro_afterburner_dukes"}, 4},
      {{kFlame, "nitro_afterburner_comet"}, 2},   {{kSplutter, "nitro_splutter"}, 290},
      {{kSplutter, "nitro_splutter_dub"}, 72},    {{kSplutter, "nitro_splutter_dukes"}, 4},
      {{kBurst, "nitro_burst_dub"}, 352},         {{kBurst, "nitro_burst"}, 10},
      {{kBurst, "nitro_burst_dukes"}, 4},
  };
  EXPECT_EQ(CountRows<FamilyName>([](const EmitterPreset& row) {
              return FamilyName{row.family, row.effectName};
            }),
            expectedPerName);

  const std::map<EffectFamily, int> expectedPerFamily = {
      {kFlame, 366}, {kSplutter, 366}, {kBurst, 366}};
  EXPECT_EQ(CountRows<EffectFamily>([](const EmitterPreset& row) { return row.family; }),
            expectedPerFamily);

  const std::map<std::int32_t, int> expectedPerExtra = {{0, 840}, {1, 45}, {2, 12}, {3, 18}, {4, 3},
                                                        {5, 18},  {6, 69}, {7, 69}, {8, 24}};
  EXPECT_EQ(CountRows<std::int32_t>([](const EmitterPreset& row) { return row.requiredExtra; }),
            expectedPerExtra);

  const std::map<std::int32_t, int> expectedPerIndex = {
      {1, 586}, {2, 355}, {3, 79}, {4, 75}, {5, 3}};
  EXPECT_EQ(CountRows<std::int32_t>([](const EmitterPreset& row) { return row.emitterIndex; }),
            expectedPerIndex);
  for (const EmitterPreset& row : AllRows()) {
    if (row.emitterIndex == 5) {
      EXPECT_EQ(row.model, 0x18F25AC7u);
    }
  }
}

struct NameCombination {
  std::string_view flame;
  std::string_view splutter;
  std::string_view burst;
  auto operator<=>(const NameCombination&) const = default;
};

constexpr NameCombination kPlainNames = {"nitro_afterburner", "nitro_splutter", "nitro_burst_dub"};
constexpr NameCombination kDubNames = {"nitro_afterburner", "nitro_splutter_dub",
                                       "nitro_burst_dub"};

struct SpecialNames {
  ModelHash model;
  NameCombination names;
};
constexpr SpecialNames kSpecialNames[] = {
    {0x42F2ED16, {"nitro_afterburner_superd", "nitro_splutter", "nitro_burst"}},
    {0x61A3B9BA, {"nitro_afterburner_superd", "nitro_splutter", "nitro_burst"}},
    {0xDCBCBE48, {"nitro_afterburner_superd", "nitro_splutter", "nitro_burst_dub"}},
    {0x39F9C898, {"nitro_afterburner", "nitro_splutter", "nitro_burst"}},
    {0x1D06D681, {"nitro_afterburner_huntley", "nitro_splutter", "nitro_burst_dub"}},
    {0x2B26F456, {"nitro_afterburner_dukes", "nitro_splutter_dukes", "nitro_burst_dukes"}},
    {0x3F637729, {"nitro_afterburner_comet", "nitro_splutter", "nitro_burst_dub"}},
};

// The one name a family uses for the model; empty when it uses none or several.
std::string_view SoleName(ModelHash model, EffectFamily family) {
  std::set<std::string_view> names;
  for (const EmitterPreset* row : RowsOf(model)) {
    if (row->family == family) names.insert(row->effectName);
  }
  return names.size() == 1 ? *names.begin() : std::string_view{};
}

TEST(PresetTableTest, EveryModelUsesOneOfTheNameCombinations) {
  int plainModels = 0;
  int dubModels = 0;
  for (const ModelHash model : kModelsInTableOrder) {
    SCOPED_TRACE(testing::Message() << std::hex << model);
    const NameCombination names = {SoleName(model, kFlame), SoleName(model, kSplutter),
                                   SoleName(model, kBurst)};
    const auto special =
        std::find_if(std::begin(kSpecialNames), std::end(kSpecialNames),
                     [&](const SpecialNames& entry) { return entry.model == model; });
    if (special != std::end(kSpecialNames)) {
      EXPECT_EQ(names, special->names);
    } else {
      EXPECT_TRUE(names == kPlainNames || names == kDubNames);
      plainModels += names == kPlainNames;
      dubModels += names == kDubNames;
    }
  }
  EXPECT_EQ(plainModels, 126);
  EXPECT_EQ(dubModels, 31);
}

struct ModelExtras {
  ModelHash model;
  std::set<std::int32_t> extras;
};

const ModelExtras kModelsWithExtras[] = {
    {0xEB70965F, {0, 4}},    {0x8FC3AADC, {1, 2, 3}}, {0x3A196CEA, {1, 6}},
    {0x7836CE2F, {1, 5}},    {0xEB9F21D3, {0, 5}},    {0x1D06D681, {1, 6}},
    {0x34DD8AA1, {0, 5}},    {0x506434F6, {1, 7}},    {0xCFCFEB3B, {1, 6}},
    {0x04F48FC4, {0, 7}},    {0x4B5D021E, {1, 2, 3}}, {0x50732C82, {1, 5}},
    {0x5B73F5B7, {3, 7}},    {0x973141FC, {1, 2, 3}}, {0x779B4F2D, {2, 6}},
    {0x92E56A2C, {7, 8}},    {0x47B9138A, {6, 7, 8}}, {0xC9CEAF06, {6, 7, 8}},
    {0xDE05FB87, {6, 7, 8}}, {0x63ABADE7, {6, 7, 8}}, {0xF79A00F7, {6, 7}},
    {0xDDF716D8, {7, 8}},    {0x77934CEE, {6, 7}},    {0xE7AD9DF9, {6, 7}},
    {0xFB5D56B8, {6, 7}},
};

TEST(PresetTableTest, OnlyTheListedModelsNeedExtrasAndExactlyTheListedOnes) {
  int plainModels = 0;
  for (const ModelHash model : kModelsInTableOrder) {
    std::set<std::int32_t> extras;
    for (const EmitterPreset* row : RowsOf(model)) extras.insert(row->requiredExtra);
    const auto listed =
        std::find_if(std::begin(kModelsWithExtras), std::end(kModelsWithExtras),
                     [&](const ModelExtras& entry) { return entry.model == model; });
    const std::set<std::int32_t> expected =
        listed != std::end(kModelsWithExtras) ? listed->extras : std::set<std::int32_t>{0};
    EXPECT_EQ(extras, expected) << std::hex << model;
    plainModels += extras == std::set<std::int32_t>{0};
  }
  EXPECT_EQ(plainModels, 139);
}

// Within a model: by required extra, then family, then emitter index, each key once. Together
// with the one run per model this makes (model, family, index, extra) unique in the table.
TEST(PresetTableTest, RowsOfAModelAreOrderedByExtraFamilyAndIndexWithoutRepeats) {
  for (std::size_t i = 1; i < kPresetRowCount; ++i) {
    const EmitterPreset& before = PresetTable[i - 1];
    const EmitterPreset& row = PresetTable[i];
    if (row.model != before.model) continue;
    EXPECT_LT(std::tuple(before.requiredExtra, before.family, before.emitterIndex),
              std::tuple(row.requiredExtra, row.family, row.emitterIndex))
        << "row " << i;
  }
}

// Every row fits the handle banks and sits where an exhaust can be: behind the middle of the
// car and low, except the model with raised stacks at the front.
TEST(PresetTableTest, EveryRowFitsTheHandleBanksAndLooksLikeAnExhaust) {
  constexpr ModelHash kRaisedStacksModel = 0x50B0215A;
  constexpr float kHighestPipe = 0.6f;
  for (std::size_t i = 0; i < kPresetRowCount; ++i) {
    const EmitterPreset& row = PresetTable[i];
    SCOPED_TRACE(testing::Message() << "row " << i);
    EXPECT_GE(row.emitterIndex, 1);
    EXPECT_LE(row.emitterIndex, 5);
    EXPECT_GE(row.requiredExtra, 0);
    EXPECT_LE(row.requiredExtra, 8);
    if (row.model == kRaisedStacksModel) continue;
    EXPECT_LT(row.y, 0.0f);
    EXPECT_LT(row.z, kHighestPipe);
  }
}

struct Point {
  float x, y, z, rx, ry, rz;
  auto operator<=>(const Point&) const = default;
};

void PrintTo(const Point& at, std::ostream* out) {
  *out << "(" << at.x << ", " << at.y << ", " << at.z << "; " << at.rx << ", " << at.ry << ", "
       << at.rz << ")";
}

Point PointOf(const EmitterPreset& row) {
  return {row.x, row.y, row.z, row.rx, row.ry, row.rz};
}

// Apart from the told exceptions, checked with the telling rows, all three families of a model
// put the same emitters at the same places.
TEST(PresetTableTest, FamiliesShareTheirGeometryRowForRow) {
  constexpr ModelHash kOwnGeometry[] = {0x8FC3AADC, 0x50B0215A, 0xA0438767};
  using Emitters = std::vector<std::tuple<std::int32_t, std::int32_t, Point>>;
  for (const ModelHash model : kModelsInTableOrder) {
    if (std::find(std::begin(kOwnGeometry), std::end(kOwnGeometry), model) !=
        std::end(kOwnGeometry)) {
      continue;
    }
    std::map<EffectFamily, Emitters> byFamily;
    for (const EmitterPreset* row : RowsOf(model)) {
      byFamily[row->family].emplace_back(row->requiredExtra, row->emitterIndex, PointOf(*row));
    }
    EXPECT_EQ(byFamily[kSplutter], byFamily[kFlame]) << std::hex << model;
    EXPECT_EQ(byFamily[kBurst], byFamily[kFlame]) << std::hex << model;
  }
}

// The telling rows as published: per required extra the emitters shared by the families, the
// names, and the places where one family differs.
struct SharedEmitter {
  std::int32_t extra;
  std::int32_t index;
  Point at;
};

struct FamilyDifference {
  EffectFamily family;
  std::int32_t extra;
  std::int32_t index;
  Point at;
};

struct TellingModel {
  ModelHash model;
  NameCombination names;
  std::vector<SharedEmitter> emitters;
  std::vector<FamilyDifference> differences;
};

// Two models share the same rows.
constexpr NameCombination kSuperdNames = {"nitro_afterburner_superd", "nitro_splutter",
                                          "nitro_burst"};
const std::vector<SharedEmitter> kSuperdEmitters = {
    {0, 1, {0.52f, -3.00f, -0.17f, 0, 0, 0}},
    {0, 2, {0.54f, -3.00f, -0.17f, 0, 0, 0}},
    {0, 3, {-0.52f, -3.00f, -0.17f, 0, 0, 0}},
    {0, 4, {-0.54f, -3.00f, -0.17f, 0, 0, 0}},
};

const TellingModel kTellingModels[] = {
    {0x4B5C5320,
     kPlainNames,
     {{0, 1, {-0.44f, -2.70f, -0.42f, 0, 0, 0}}, {0, 2, {-0.54f, -2.70f, -0.42f, 0, 0, 0}}},
     {}},
    {0x45D56ADA, kPlainNames, {{0, 1, {-1.10f, -1.37f, -0.50f, 0, 0, -75}}}, {}},
    {0x18F25AC7,
     kPlainNames,
     {{0, 1, {0, -2.00f, 0.28f, 0, 0, 0}},
      {0, 2, {-0.07f, -2.00f, 0.20f, 0, 0, 0}},
      {0, 3, {0, -2.00f, 0.20f, 0, 0, 0}},
      {0, 4, {0.07f, -2.00f, 0.20f, 0, 0, 0}},
      {0, 5, {0, -2.00f, 0.15f, 0, 0, 0}}},
     {}},
    {0x2B26F456,
     {"nitro_afterburner_dukes", "nitro_splutter_dukes", "nitro_burst_dukes"},
     {{0, 1, {0.80f, -0.95f, -0.30f, 0, 0, 41}},
      {0, 2, {0.90f, -0.80f, -0.30f, 0, 0, 41}},
      {0, 3, {-0.80f, -0.95f, -0.30f, 0, 0, -41}},
      {0, 4, {-0.90f, -0.80f, -0.30f, 0, 0, -41}}},
     {}},
    {0xEB70965F,
     kPlainNames,
     {{0, 1, {0.49f, -2.15f, -0.15f, 0, 0, 0}}, {4, 1, {0.40f, -2.15f, -0.15f, 0, 0, 0}}},
     {}},
    {0x8FC3AADC,
     kPlainNames,
     {{1, 1, {0.66f, -2.65f, -0.26f, 40, 0, 0}},
      {2, 1, {0.63f, -2.75f, -0.38f, 0, 0, 10}},
      {3, 1, {-0.45f, -2.70f, -0.35f, 0, 0, 0}},
      {3, 2, {-0.53f, -2.70f, -0.35f, 0, 0, 0}}},
     {{kBurst, 2, 1, {0.63f, -2.75f, -0.37f, 0, 0, 10}}}},
    {0x1D06D681,
     {"nitro_afterburner_huntley", "nitro_splutter", "nitro_burst_dub"},
     {{1, 1, {0.47f, -2.20f, -0.22f, 0, 0, 0}},
      {1, 2, {0.45f, -2.20f, -0.22f, 0, 0, 0}},
      {1, 3, {-0.47f, -2.20f, -0.22f, 0, 0, 0}},
      {1, 4, {-0.45f, -2.20f, -0.22f, 0, 0, 0}},
      {6, 1, {0.89f, -0.86f, -0.42f, 0, 0, 60}},
      {6, 2, {-0.89f, -0.86f, -0.42f, 0, 0, -60}}},
     {}},
    {0x47B9138A,
     kDubNames,
     {{6, 1, {0.25f, -1.00f, 0.01f, -20, 0, 0}},
      {7, 1, {0.25f, -1.00f, 0.05f, -25, 0, 0}},
      {8, 1, {0.25f, -0.75f, -0.08f, -20, 0, 0}}},
     {}},
    {0x50B0215A,
     kPlainNames,
     {{0, 1, {-1.26f, 1.10f, 3.55f, 0, 0, 0}}, {0, 2, {1.26f, 1.10f, 3.55f, 0, 0, 0}}},
     {{kSplutter, 0, 1, {1.26f, 1.10f, 3.55f, 0, 0, 0}},
      {kSplutter, 0, 2, {-1.26f, 1.10f, 3.55f, 0, 0, 0}}}},
    {0x42F2ED16, kSuperdNames, kSuperdEmitters, {}},
    {0x61A3B9BA, kSuperdNames, kSuperdEmitters, {}},
    {0x39F9C898,
     {"nitro_afterburner", "nitro_splutter", "nitro_burst"},
     {{0, 1, {-0.50f, -2.52f, -0.11f, -10, 0, 10}}, {0, 2, {0.50f, -2.52f, -0.11f, -10, 0, -10}}},
     {}},
    {0x3F637729,
     {"nitro_afterburner_comet", "nitro_splutter", "nitro_burst_dub"},
     {{0, 1, {0.45f, -2.00f, -0.32f, 0, 0, 0}}, {0, 2, {-0.45f, -2.00f, -0.32f, 0, 0, 0}}},
     {}},
    {0xCADD5D2D,
     kPlainNames,
     {{0, 1, {0.04f, -0.90f, 0.35f, 0, 0, 0}}, {0, 2, {-0.04f, -0.90f, 0.35f, 0, 0, 0}}},
     {}},
};

// A row as the test compares it, printable on failure.
using RowFields =
    std::tuple<ModelHash, EffectFamily, std::int32_t, Point, std::string, std::int32_t>;

RowFields FieldsOf(const EmitterPreset& row) {
  return {row.model, row.family, row.emitterIndex, PointOf(row), row.effectName, row.requiredExtra};
}

std::string_view NameFor(const NameCombination& names, EffectFamily family) {
  return family == kFlame ? names.flame : family == kSplutter ? names.splutter : names.burst;
}

// The model's rows in table order: extras ascending, then families, then the emitters.
std::vector<RowFields> ExpectedRows(const TellingModel& telling) {
  std::set<std::int32_t> extras;
  for (const SharedEmitter& emitter : telling.emitters) extras.insert(emitter.extra);
  std::vector<RowFields> rows;
  for (const std::int32_t extra : extras) {
    for (const EffectFamily family : kFamilies) {
      for (const SharedEmitter& emitter : telling.emitters) {
        if (emitter.extra != extra) continue;
        Point at = emitter.at;
        for (const FamilyDifference& difference : telling.differences) {
          if (difference.family == family && difference.extra == extra &&
              difference.index == emitter.index) {
            at = difference.at;
          }
        }
        rows.emplace_back(telling.model, family, emitter.index, at,
                          std::string(NameFor(telling.names, family)), extra);
      }
    }
  }
  return rows;
}

std::vector<RowFields> ActualRows(ModelHash model) {
  std::vector<RowFields> rows;
  for (const EmitterPreset* row : RowsOf(model)) rows.push_back(FieldsOf(*row));
  return rows;
}

TEST(PresetTableTest, TellingRowsAreExactlyAsPublished) {
  for (const TellingModel& telling : kTellingModels) {
    EXPECT_EQ(ActualRows(telling.model), ExpectedRows(telling)) << std::hex << telling.model;
  }
}

// One point under a different emitter index in each family.
TEST(PresetTableTest, OneModelUsesADifferentEmitterIndexPerFamily) {
  constexpr ModelHash kModel = 0xA0438767;
  constexpr Point kAt = {0.20f, -0.63f, -0.26f, 0, 0, 5};
  const std::vector<RowFields> expected = {
      {kModel, kFlame, 1, kAt, "nitro_afterburner", 0},
      {kModel, kSplutter, 2, kAt, "nitro_splutter_dub", 0},
      {kModel, kBurst, 3, kAt, "nitro_burst_dub", 0},
  };
  EXPECT_EQ(ActualRows(kModel), expected);
}

TEST(PresetTableTest, ModelIndexFindsExactlyTheRowsOfAPlainWalk) {
  for (const ModelHash model : kModelsInTableOrder) {
    const std::span<const EmitterPreset> found = PresetRowsOfModel(model);
    std::vector<const EmitterPreset*> foundRows;
    for (const EmitterPreset& row : found) foundRows.push_back(&row);
    EXPECT_EQ(foundRows, RowsOf(model)) << std::hex << model;
  }
  constexpr ModelHash kAbsentModels[] = {0, 0xDB20A373, 0x04F48FC3, 0xFFFFFFFF};
  for (const ModelHash model : kAbsentModels) {
    EXPECT_TRUE(PresetRowsOfModel(model).empty()) << std::hex << model;
  }
}

}  // namespace
