// The gauge as the player sees it on the simulated host, in both builds: bar or number by
// episode and settings, the bar's layers in both geometry sets, and the fill following the gauge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/plugin_fixture.h"

namespace {

using plugin_test::PluginTest;

constexpr std::int32_t kT = 84;  // the refill key

// Each helper reads the calls or resources that the host recorded, so the tests judge the gauge by
// what was asked of the host, not by the plug-in's own state.
class GaugeDisplay : public PluginTest {
 protected:
  std::string TextureHandle(const std::string& name) const {
    for (const auto& [handle, texture] : host().Resources().LoadedTextures()) {
      if (texture == name) return std::to_string(handle);
    }
    // No handle prints as this word, so a texture that is not loaded shows up as a plain mismatch
    // in the expected call.
    return "none";
  }

  // The last frame's drawing calls in their text form, without the frame.
  std::vector<std::string> LastFrameDrawing() const {
    std::vector<std::string> calls;
    for (const sim::TraceCall& call : host().CallsInFrame(host().Frame())) {
      // Searching backwards from position 0 can match only there, which makes this a prefix test.
      // The Game:: calls are kept because the fill's entry is looked up just before it is drawn.
      if (call.name.rfind("Draw", 0) == 0 || call.name.rfind("Game::", 0) == 0) {
        const std::string text = sim::FormatCall(call);
        // A formatted call reads "frame 2  DrawRect...", so the first double space ends the frame
        // number and the text after it is the same in whichever frame it was drawn.
        calls.push_back(text.substr(text.find("  ") + 2));
      }
    }
    return calls;
  }

  // The top of the fill's texture window this frame: 0 when the fill shows the full gauge.
  float FillWindowTop() const { return sim::FloatArg(LastFrame("DrawSpriteUV").at(0), 6); }

  // Drains the gauge to empty by boosting, in limit mode.
  void EmptyTheGauge() {
    Drive(20.0f, true);
    // At this speed a full gauge is empty after 165 frames: 92 with a push and 73 without. The
    // rest is margin, and the gauge stays at 0 because a low gauge refuses the boost while the
    // control is held.
    host().RunFrames(200);
  }
};

TEST_P(GaugeDisplay, TheBarOrTheNumberByEpisodeAndSettings) {
  // In the base game the main build follows EFLCDLC: 0 gives the number, 1 the bar and 2 neither,
  // while the legacy build shows the number for all three. The later episodes show the bar from
  // their own path, and without the limit nothing is shown.
  const struct {
    std::int32_t episode;
    const char* settings;
    const char* dictionary;  // "" when no bar is drawn
    const char* legacyDictionary;
    bool number;
    bool legacyNumber;
  } cases[] = {
      {0, "NitroLimit=1\nEFLCDLC=0\n", "", "", true, true},
      {0, "NitroLimit=1\nEFLCDLC=1\n", "nitrohud", "", false, true},
      {0, "NitroLimit=1\nEFLCDLC=2\n", "", "", false, true},
      {1, "NitroLimit=1\nEFLCDLC=1\n", "e1:/pc/textures/nitrohud", "e1:/pc/textures/nitrohud",
       false, false},
      {2, "NitroLimit=1\n", "e2:/pc/textures/nitrohud", "e2:/pc/textures/nitrohud", false, false},
      {0, "NitroLimit=0\n", "", "", false, false},
      {1, "NitroLimit=0\n", "", "", false, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.episode) + " " + row.settings);
    Load(std::string("[Defaults]\nNitroEnabled=1\n") + row.settings);
    game().episode = row.episode;
    // The expected texts say frame 2 for more than one row, so they also rely on Load starting the
    // frame count again.
    host().RunFrames(2);

    const std::string dictionary = Legacy() ? row.legacyDictionary : row.dictionary;
    const auto& loaded = host().Resources().LoadedDictionaries();
    EXPECT_EQ(loaded.empty() ? "" : loaded.begin()->second, dictionary);
    // The two sprites are the background and the outline; the marker and the fill go through other
    // natives and are not counted here.
    EXPECT_EQ(LastFrame("DrawSprite").size(), dictionary.empty() ? 0u : 2u);
    const auto numbers = LastFrame("DisplayTextWithString");
    ASSERT_EQ(numbers.size(), (Legacy() ? row.legacyNumber : row.number) ? 1u : 0u);
    if (!numbers.empty()) {
      EXPECT_EQ(sim::FormatCall(numbers[0]),
                "frame 2  DisplayTextWithString[0x247F4D85](0.2, 0.85, \"STRING\", \"100\")");
      EXPECT_EQ(sim::FormatCall(LastFrame("SetTextScale").at(0)),
                "frame 2  SetTextScale[0xB6E15B23](0.6, 0.45)");
    }
  }
}

// A full gauge: background, fill (main build only, in the user's colour), marker, outline.
TEST_P(GaugeDisplay, AFullGaugeIsDrawnInLayersInBothGeometrySets) {
  const struct {
    bool widescreen;
    std::vector<std::string> layers;  // a texture's name in braces stands for its handle
  } cases[] = {
      {true,
       {"DrawSprite[0x1FEC16B0]({NitrousWhite}, 0.232, 0.898, 0.02, 0.109, 0, 255, 255, 255, 38)",
        "DrawSpriteUV[0x2D1D17C9]({NitrousRED}, 0.232, 0.898, 0.019, 0.108, 0, 0, 1, 1, 0, 10, 20, "
        "30, "
        "255)",
        "DrawRect[0xDD2BFC77](0.233, 0.904, 0.015, 0.0015, 58, 0, 0, 255)",
        "DrawSprite[0x1FEC16B0]({NitrousOUTLINE}, 0.232, 0.898, 0.022, 0.109, 0, 255, 255, 255, "
        "255)"}},
      {false,
       {"DrawSprite[0x1FEC16B0]({NitrousWhite}, 0.25, 0.862, 0.022, 0.109, 0, 255, 255, 255, 38)",
        "DrawSpriteUV[0x2D1D17C9]({NitrousRED}, 0.25, 0.862, 0.022, 0.109, 0, 0, 1, 1, 0, 10, 20, "
        "30, "
        "255)",
        "DrawRect[0xDD2BFC77](0.251, 0.87, 0.014, 0.002, 58, 0, 0, 255)",
        "DrawSprite[0x1FEC16B0]({NitrousOUTLINE}, 0.25, 0.862, 0.025, 0.109, 0, 255, 255, 255, "
        "255)"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.widescreen ? "wide" : "standard");
    // Three different colour values make a swapped or dropped channel visible in the fill's
    // arguments.
    Load(
        "[Defaults]\nNitroEnabled=1\nNitroLimit=1\nNitroHColor1=10\nNitroHColor2=20\n"
        "NitroHColor3=30\n");
    game().widescreen = row.widescreen;
    host().RunFrames(2);

    std::vector<std::string> expected;
    // The layer is copied because its placeholder is replaced in place by a handle known only at
    // run time.
    for (std::string layer : row.layers) {
      if (layer.rfind("DrawSpriteUV", 0) == 0) {
        if (Legacy()) continue;
        expected.push_back("Game::GetNativeAddressFromAlternateHash(0x2D1D17C9)");
      }
      for (const char* texture : {"NitrousWhite", "NitrousRED", "NitrousOUTLINE"}) {
        const std::string placeholder = std::string("{") + texture + "}";
        if (auto at = layer.find(placeholder); at != std::string::npos) {
          layer.replace(at, placeholder.size(), TextureHandle(texture));
        }
      }
      expected.push_back(layer);
    }
    // Comparing the whole list also catches an extra call, a missing one or a changed order, since
    // later layers cover earlier ones.
    EXPECT_EQ(LastFrameDrawing(), expected);
  }
}

TEST_P(GaugeDisplay, AnEmptyGaugeStandsAZeroFillOnTheBottomEdge) {
  Load("[Defaults]\nNitroEnabled=1\nNitroLimit=1\n");
  game().widescreen = true;
  EmptyTheGauge();

  // Argument 9 is the opacity: 38 with a full gauge, half of that here.
  EXPECT_EQ(sim::IntArg(LastFrame("DrawSprite").at(0), 9), 19) << "the faint background";
  EXPECT_EQ(LastFrame("DrawRect").size(), 1u);
  EXPECT_EQ(LastFrame("DrawSprite").size(), 2u);
  if (Legacy()) return;
  const sim::TraceCall fill = LastFrame("DrawSpriteUV").at(0);
  EXPECT_EQ(sim::FloatArg(fill, 4), 0.0f);
  // The sprite is placed by its centre, so a fill of no height sits at 0.898 + 0.108 / 2 = 0.952,
  // the bottom edge of the full one. The sum is done in double and then narrowed because the
  // comparison is exact.
  EXPECT_EQ(sim::FloatArg(fill, 2), static_cast<float>(double{0.898f} + double{0.108f} / 2));
  EXPECT_EQ(sim::FloatArg(fill, 6), 1.0f);
}

// From about 30 the refill key sets 100; the fill climbs a hundredth per frame and lands.
TEST_P(GaugeDisplay, TheFillFollowsARefillByAHundredthPerFrame) {
  if (Legacy()) GTEST_SKIP() << "the legacy build draws no fill";
  Load("[Defaults]\nNitroEnabled=1\nNitroLimit=1\n");
  EmptyTheGauge();
  Drive(20.0f, false);
  host().RunFrames(316);  // 316 refill frames: a little over 30
  // At this speed the gauge does not refill by itself, so only the key can move the fill from here
  // on.
  Drive(5.0f, false);
  host().RunFrame();
  // The window's top is one minus the filled share: 1 - 30 / 100 = 0.7.
  ASSERT_NEAR(FillWindowTop(), 0.7f, 0.001f);

  PressForAFrame({kT});
  float top = FillWindowTop();
  const int frames = RunFramesUntil(
      [&] {
        const float next = FillWindowTop();
        // The last step may be shorter than a hundredth. From just under 0.7, 69 steps leave
        // slightly less than 0.01, and the 70th lands on exactly 0.
        EXPECT_TRUE(next == 0.0f || std::abs(top - next - 0.01f) < 1e-5f) << top << " " << next;
        top = next;
        return next == 0.0f;
      },
      100);
  EXPECT_EQ(frames, 70);
}

TEST_P(GaugeDisplay, WithoutTheFillsEntryOnlyTheFillIsMissing) {
  if (Legacy()) GTEST_SKIP() << "the legacy build draws no fill";
  Load("[Defaults]\nNitroEnabled=1\nNitroLimit=1\n");
  game().alternateLookupFails = true;
  host().RunFrames(2);

  // This is the second frame, so a failed lookup is tried again rather than given up after the
  // first.
  EXPECT_EQ(LastFrame("Game::GetNativeAddressFromAlternateHash").size(), 1u);
  EXPECT_TRUE(LastFrame("DrawSpriteUV").empty());
  EXPECT_EQ(LastFrame("DrawSprite").size(), 2u);
  EXPECT_EQ(LastFrame("DrawRect").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Builds, GaugeDisplay, plugin_test::kBothBuilds, plugin_test::BuildName);

}  // namespace
