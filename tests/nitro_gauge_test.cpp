// The nitro gauge's arithmetic, read straight from the plug-in's state while the frame driver
// runs on the simulated host: the drain of a boost, the refill while rolling, and the level at
// which the bar's background brightens. Built once for each build; `legacyBuild` tells which.
#include <gtest/gtest.h>

#include <cmath>

#include "hud/gauge_drawing.h"
#include "hud/hud_textures.h"
#include "settings/settings.h"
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

// The background brightens only strictly above 0.45 of the bar.
TEST_F(NitroGauge, TheBackgroundBrightensStrictlyAboveFortyFive) {
  LoadHudTextures();
  const struct {
    float gauge;
    std::int32_t alpha;
  } cases[] = {{45.0f, 19}, {std::nextafter(45.0f, 46.0f), 38}, {44.9f, 19}, {100.0f, 38}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.gauge);
    nitroGauge = row.gauge;
    displayedFill = row.gauge / kFullGauge;
    host.ClearTrace();
    DrawGauge();
    EXPECT_EQ(displayedFill, row.gauge / kFullGauge);
    EXPECT_EQ(sim::IntArg(host.CallsNamed("DrawSprite").at(0), 9), row.alpha);
  }
  ReleaseHudTextures();
}

}  // namespace
