// The nitro gauge's arithmetic, read straight from the plug-in's state while the frame driver
// runs on the simulated host: the drain of a boost, the refill while rolling, and the level at
// which the bar's background brightens. Built once for each build; `legacyBuild` tells which.
#include <gtest/gtest.h>

#include <cmath>

#include "hud/gauge_drawing.h"
#include "hud/hud_textures.h"
#include "settings/settings.h"
#include "shell/build_variant.h"
#include "shell/frame_driver.h"
#include "simhost/sim_host.h"

namespace {

// The driver as on the first frame after a load in limit mode, the player driving fast.
class NitroGauge : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteSettings("[Defaults]\nNitroEnabled=1\nNitroLimit=1\n");
    ReadDefaultSettings();
    settingsPending = 1;
    hudLoaded = 0;
    nitroGauge = kFullGauge;
    boostStarted = flamesOn = gaugeDraining = false;
    host.state().vehicle.speed = 20.0f;
  }

  // Runs the driver until `done` holds after a frame; returns the number of frames, 0 if never.
  template <typename Done>
  int FramesUntil(Done done, int limit = 2000) {
    for (int frame = 1; frame <= limit; ++frame) {
      RunFrameDriver();
      if (done()) return frame;
    }
    return 0;
  }

  // Draws the gauge at `gauge` with the bar already standing at that level, recording only it.
  void DrawSettledGauge(float gauge) {
    nitroGauge = gauge;
    displayedFill = gauge / kFullGauge;
    host.ClearTrace();
    DrawGauge();
  }

  sim::SimHost host;
};

TEST_F(NitroGauge, ABoostDrainsAFullGaugeAndALowGaugeDrainsOnToEmpty) {
  host.state().boostHeld = true;
  float afterLastPush = 0.0f;
  std::size_t pushes = 0;
  host.OnCall([&](const sim::TraceCall& call) {
    if (call.Is("ApplyForceToVehicle")) ++pushes;
    if (call.Is("IsWidescreen")) afterLastPush = nitroGauge;  // the bar is drawn after the push
  });

  EXPECT_EQ(FramesUntil([&] { return nitroGauge < 45.0f; }), 92);
  EXPECT_EQ(pushes, 92u);
  EXPECT_NEAR(afterLastPush, 44.8f, 1e-3f);
  EXPECT_NEAR(nitroGauge, 44.2f, 1e-3f) << "the low-gauge step drains once more";

  EXPECT_EQ(FramesUntil([] { return nitroGauge == 0.0f; }), 73);
  EXPECT_FALSE(gaugeDraining);
  RunFrameDriver();
  EXPECT_EQ(nitroGauge, 0.0f);
  EXPECT_EQ(pushes, 92u);
}

TEST_F(NitroGauge, RollingRefillsAnEmptyGaugeToExactlyFull) {
  nitroGauge = 0.0f;
  host.state().boostHeld = false;

  EXPECT_EQ(FramesUntil([] { return nitroGauge > 45.0f; }), 474);
  // Only a refill past the top marks the gauge in use while the control stays released.
  EXPECT_EQ(FramesUntil([] { return gaugeDraining; }), 1053 - 474);
  EXPECT_EQ(nitroGauge, kFullGauge);
}

// One frame (or a few) from a chosen gauge, driving at 20 in limit mode. Every comparison with 45
// and with 1 is strict, and each step is the single-precision 0.6 or 0.095 added in double
// precision and rounded once to single precision.
TEST_F(NitroGauge, FramesOnTheBoundariesOfTheGauge) {
  const float aboveBoostGauge = std::nextafter(45.0f, 46.0f);
  const struct {
    const char* name;
    float gauge;
    bool draining;
    bool held;
    int frames;
    std::size_t pushes;
    bool flamesStart;
    float after;
  } cases[] = {
      {"exactly 45: no boost, not low, no flames", 45.0f, true, true, 1, 0, false, 45.0f},
      {"just above 45: boosts and is then low", aboveBoostGauge, false, true, 1, 1, false,
       43.800007f},
      {"just above 45, released: flames, refill", aboveBoostGauge, false, false, 1, 0, true,
       45.095005f},
      {"a drain that leaves exactly 1 does not empty", 1.6f, true, true, 1, 0, false, 1.0f},
      {"a drain that leaves less than 1 empties", std::nextafter(1.6f, 0.0f), true, true, 1, 0,
       false, 0.0f},
      {"a drain is rounded once", 3.0000002f, true, true, 1, 0, false, 2.4f},
      {"ten refills from empty", 0.0f, false, false, 10, 0, false, 0.95000005f},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    nitroGauge = row.gauge;
    gaugeDraining = row.draining;
    boostStarted = flamesOn = false;
    host.state().boostHeld = row.held;
    host.ClearTrace();
    for (int frame = 0; frame < row.frames; ++frame) RunFrameDriver();

    EXPECT_EQ(host.CallsNamed("ApplyForceToVehicle").size(), row.pushes);
    std::size_t flameStarts = 0;
    for (const sim::TraceCall& call : host.CallsNamed("StartEffectOnVehicle")) {
      if (sim::TextArg(call, 0) == "nitro_afterburner") ++flameStarts;
    }
    EXPECT_EQ(flameStarts > 0, row.flamesStart);
    EXPECT_EQ(nitroGauge, row.after);
  }
}

// The fill stands on the bar's bottom edge, its height in proportion to the level, and shows
// the lower part of its texture.
TEST_F(NitroGauge, TheFillGrowsInProportionToTheLevel) {
  if (legacyBuild) GTEST_SKIP() << "the legacy build draws no fill";
  LoadHudTextures();
  host.state().widescreen = true;
  const struct {
    float gauge;
    float height;
    float centreY;
    float windowTop;
  } cases[] = {{30.0f, 0.0324f, 0.9358f, 0.7f}, {50.0f, 0.054f, 0.925f, 0.5f}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.gauge);
    DrawSettledGauge(row.gauge);
    const sim::TraceCall fill = host.CallsNamed("DrawSpriteUV").at(0);
    EXPECT_EQ(sim::FloatArg(fill, 1), 0.232f);
    EXPECT_EQ(sim::FloatArg(fill, 2), row.centreY);
    EXPECT_EQ(sim::FloatArg(fill, 3), 0.019f);
    EXPECT_EQ(sim::FloatArg(fill, 4), row.height);
    EXPECT_EQ(sim::FloatArg(fill, 6), row.windowTop);
  }
  ReleaseHudTextures();
}

// The bar moves a hundredth per drawn frame towards the gauge, down as well as up, and lands on
// it once within the bound. A gauge that empties from above 1.25 falls further than the bound.
TEST_F(NitroGauge, TheFillStepsAHundredthTowardsTheGauge) {
  LoadHudTextures();
  DrawGauge();  // the first drawn frame takes the level at once
  const struct {
    float shown;
    float gauge;
    float after;
  } cases[] = {{0.016f, 0.0f, 0.006000001f}, {0.3f, 50.0f, 0.31f}, {0.49f, 50.0f, 0.5f}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.shown);
    nitroGauge = row.gauge;
    displayedFill = row.shown;
    DrawGauge();
    EXPECT_EQ(displayedFill, row.after);
  }
  ReleaseHudTextures();
}

// The background brightens only strictly above 0.45 of the bar.
TEST_F(NitroGauge, TheBackgroundBrightensStrictlyAboveFortyFive) {
  LoadHudTextures();
  const struct {
    float gauge;
    std::int32_t alpha;
  } cases[] = {{45.0f, 19}, {std::nextafter(45.0f, 46.0f), 38}, {44.9f, 19}, {100.0f, 38}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.gauge);
    DrawSettledGauge(row.gauge);
    EXPECT_EQ(displayedFill, row.gauge / kFullGauge);
    EXPECT_EQ(sim::IntArg(host.CallsNamed("DrawSprite").at(0), 9), row.alpha);
  }
  ReleaseHudTextures();
}

}  // namespace
