// The words of the exhaust picture, shared by the picture, its text list (exhaust.txt) and the
// browser page: each effect's label ("flame 1 · preset (extra 1)") and its line in the list with
// the exact values, and the labels of the effects that a view shows at one point.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulator/exhaust_probe.h"

namespace simulator {

std::string FamilyName(EffectFamily family);
std::string Label(const PlacedEffect& effect);
std::string Listing(const PlacedEffect& effect);

// The effects family by family, each in emitter order, as the list shows them.
std::vector<PlacedEffect> ListingOrder(const std::vector<PlacedEffect>& effects);
// The list: a line per effect, and a last line when the plug-in never boosted or started nothing.
std::vector<std::string> ListingLines(const ExhaustEmitters& emitters);

// A label line of one point; `family` is none when it names several families.
struct PointLabel {
  std::string text;
  std::optional<EffectFamily> family;
};

// One line per source, naming the families and emitter numbers ("flame, burst, splutter 1, 3 ·
// preset") where the families share the numbers, else a line per family.
std::vector<PointLabel> PointLabels(const std::vector<const PlacedEffect*>& effects);

}  // namespace simulator
