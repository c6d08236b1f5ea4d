// Draws the nitro gauge: a vertical bar near the lower left of the screen (background, fill,
// marker and outline, in that layer order) whose fill follows the gauge by a hundredth of its
// height per frame, and the level as a number for the base game.
#include "hud/gauge_drawing.h"

#include <charconv>
#include <cstdint>

#include "host/natives.h"
#include "hud/hud_textures.h"
#include "settings/settings.h"
#include "shell/build_variant.h"
#include "shell/frame_driver.h"

std::optional<float> displayedFill;
char levelText[kLevelTextSize];

namespace {

// Screen fractions; every element is placed by its centre.
struct BarGeometry {
  float centreX;  // background, fill and outline
  float centreY;  // background and outline
  float backWidth;
  float fillWidth;
  float outlineWidth;
  float frameHeight;  // background and outline
  float fullFill;     // the fill's height at a full gauge
  float markerX;
  float markerY;
  float markerWidth;
  float markerHeight;
};

// clang-format off
//                                 X       Y       back    fill    outline frame   full    markerX markerY markerW markerH
constexpr BarGeometry kWideBar     {0.232f, 0.898f, 0.02f,  0.019f, 0.022f, 0.109f, 0.108f, 0.233f, 0.904f, 0.015f, 0.0015f};
constexpr BarGeometry kStandardBar {0.25f,  0.862f, 0.022f, 0.022f, 0.025f, 0.109f, 0.109f, 0.251f, 0.87f,  0.014f, 0.002f};
// clang-format on

// The fill moves a step per frame and lands on the gauge once it is within the bound, the
// single-precision value just below 0.0125.
constexpr float kFillStep = 0.01f;
constexpr float kLandingBound = 0.012499999254941940f;
// Above this level the background is drawn brighter.
constexpr float kBrightAbove = 0.45f;
constexpr std::int32_t kBrightBackAlpha = 38;
constexpr std::int32_t kFaintBackAlpha = 19;
constexpr std::int32_t kOpaque = 255;
constexpr std::int32_t kUntinted = 255;
constexpr float kNoRotation = 0.0f;
constexpr std::int32_t kMarkerRed = 58;

constexpr float kReadoutWidth = 0.6f;
constexpr float kReadoutHeight = 0.45f;
constexpr float kReadoutX = 0.2f;
constexpr float kReadoutY = 0.85f;
constexpr const char* kTextEntry = "STRING";

// Screen values are single precision; sums are formed in double and stored back.
float StoredSum(double left, double right) {
  return static_cast<float>(left + right);
}

void FollowGauge(float target) {
  if (!displayedFill) displayedFill = target;
  float& shown = *displayedFill;
  if (AbsoluteValue(StoredSum(target, -double{shown})) <= kLandingBound) {
    shown = target;
  } else if (shown < target) {
    shown = StoredSum(shown, kFillStep);
  } else if (target < shown) {
    shown = StoredSum(shown, -double{kFillStep});
  }
}

void DrawBackground(const BarGeometry& bar) {
  const std::int32_t alpha =
      double{*displayedFill} > double{kBrightAbove} ? kBrightBackAlpha : kFaintBackAlpha;
  DrawSprite(backTexture, bar.centreX, bar.centreY, bar.backWidth, bar.frameHeight, kNoRotation,
             kUntinted, kUntinted, kUntinted, alpha);
}

// The fill stands on the bar's bottom edge and shows the lower part of its texture, tinted in
// the user's colour. The host skips the call when the hook has no entry for it; the legacy build
// cannot reach that native and draws no fill.
void DrawFill(const BarGeometry& bar) {
  if constexpr (!legacyBuild) {
    const float height = static_cast<float>(double{bar.fullFill} * *displayedFill);
    const double bottomEdge = double{bar.centreY} + double{bar.fullFill} / 2;
    const float centreY = static_cast<float>(bottomEdge - double{height} / 2);
    const float windowTop = StoredSum(1.0, -double{*displayedFill});
    DrawSpriteUV(fillTexture, bar.centreX, centreY, bar.fillWidth, height, 0.0f, windowTop, 1.0f,
                 1.0f, kNoRotation, settings.hudRed, settings.hudGreen, settings.hudBlue, kOpaque);
  }
}

void DrawMarker(const BarGeometry& bar) {
  DrawRect(bar.markerX, bar.markerY, bar.markerWidth, bar.markerHeight, kMarkerRed, 0, 0, kOpaque);
}

void DrawOutline(const BarGeometry& bar) {
  DrawSprite(outlineTexture, bar.centreX, bar.centreY, bar.outlineWidth, bar.frameHeight,
             kNoRotation, kUntinted, kUntinted, kUntinted, kOpaque);
}

}  // namespace

void DrawGauge() {
  if (hudLoaded != 1) return;
  const BarGeometry& bar = IsWidescreen() ? kWideBar : kStandardBar;
  FollowGauge(nitroGauge / kFullGauge);
  DrawBackground(bar);
  DrawFill(bar);
  DrawMarker(bar);
  DrawOutline(bar);
}

void FormatLevel(float level, char (&text)[kLevelTextSize]) {
  const double value = level;
  auto whole = static_cast<std::uint32_t>(value);
  const double fraction = value - whole;  // exact: the gauge's floats have few integer bits
  if (fraction > 0.5 || (fraction == 0.5 && whole % 2 == 1)) ++whole;
  *std::to_chars(text, text + kLevelTextSize - 1, whole).ptr = '\0';
}

void DrawLevelReadout() {
  FormatLevel(nitroGauge, levelText);
  SetTextScale(kReadoutWidth, kReadoutHeight);
  DisplayTextWithString(kReadoutX, kReadoutY, kTextEntry, levelText);
}
