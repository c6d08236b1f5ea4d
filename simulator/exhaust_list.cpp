// The exhaust picture's words.
#include "simulator/exhaust_list.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

namespace simulator {
namespace {

// Turns placed effects into the words that label and list them. Label joins family, number and
// source; Listing adds the exact values, and ListingLines writes one such line per effect in
// ListingOrder. PointLabels works apart from these on the effects that share a point, merging
// their numbers by source. It groups by the text made here, so the same source with different
// required extras counts as two.
std::string SourceText(const PlacedEffect& effect) {
  std::string text = effect.source;
  if (effect.requiredExtra != 0) {
    text += " (extra ";
    text += std::to_string(effect.requiredExtra);
    text += ')';
  }
  return text;
}

std::string Triple(const sim::Vec3& value) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", value.x, value.y, value.z);
  return text;
}

}  // namespace

std::string FamilyName(EffectFamily family) {
  switch (family) {
    case EffectFamily::Flame:
      return "flame";
    case EffectFamily::Burst:
      return "burst";
    default:
      return "splutter";
  }
}

// Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict for a literal followed by a
// temporary string.
std::string Label(const PlacedEffect& effect) {
  std::string text = FamilyName(effect.family);
  text += ' ';
  text += std::to_string(effect.number);
  text += " · ";
  text += SourceText(effect);
  return text;
}

std::string Listing(const PlacedEffect& effect) {
  char scale[32];
  std::snprintf(scale, sizeof scale, "%g", effect.scale);
  std::string text = Label(effect);
  text += ": " + effect.name + " at " + Triple(effect.offset) + ", turned " +
          Triple(effect.rotation) + ", scale " + scale;
  return text;
}

// Sorts a copy by family in enum order, then source, then number. The sort is stable, so equal
// effects keep their given order and sorting a sorted list changes nothing.
std::vector<PlacedEffect> ListingOrder(const std::vector<PlacedEffect>& effects) {
  std::vector<PlacedEffect> ordered = effects;
  std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) {
    return std::tie(a.family, a.source, a.number) < std::tie(b.family, b.source, b.number);
  });
  return ordered;
}

std::vector<std::string> ListingLines(const ExhaustEmitters& emitters) {
  std::vector<std::string> lines;
  for (const PlacedEffect& effect : ListingOrder(emitters.effects))
    lines.push_back(Listing(effect));
  // At most one note follows the effects. A drive without a boost can still list flames above its
  // note.
  if (!emitters.boosted) {
    lines.push_back(
        "The plug-in never boosted the car with these settings: no bursts, no splutter.");
  } else if (emitters.effects.empty()) {
    lines.push_back("The plug-in started no exhaust effect on this car.");
  }
  return lines;
}

// Flames 1, 3 and bursts 1, 3 from "preset" merge into "flame, burst 1, 3 · preset"; if only burst
// 1 is there, each family gets its own line.
std::vector<PointLabel> PointLabels(const std::vector<const PlacedEffect*>& effects) {
  std::vector<std::string> sources;
  for (const PlacedEffect* effect : effects) {
    if (std::find(sources.begin(), sources.end(), SourceText(*effect)) == sources.end())
      sources.push_back(SourceText(*effect));
  }
  std::vector<PointLabel> lines;
  for (const std::string& source : sources) {
    std::vector<std::pair<EffectFamily, std::string>> numbers;  // per family, in family order
    for (EffectFamily family : {EffectFamily::Flame, EffectFamily::Burst, EffectFamily::Splutter}) {
      std::string list;
      for (const PlacedEffect* effect : effects) {
        if (effect->family != family || SourceText(*effect) != source) continue;
        if (!list.empty()) list += ", ";
        list += std::to_string(effect->number);
      }
      if (!list.empty()) numbers.emplace_back(family, list);
    }
    // The numbers are compared as text, so "1, 3" and "3, 1" differ: the effects should come in
    // the same number order for each family.
    const bool shared = std::all_of(numbers.begin(), numbers.end(), [&](const auto& other) {
      return other.second == numbers.front().second;
    });
    // A single family skips the merge so that its label keeps the family. The size check also
    // guards front() when no family matched.
    if (shared && numbers.size() > 1) {
      std::string families;
      for (const auto& [family, list] : numbers) {
        if (!families.empty()) families += ", ";
        families += FamilyName(family);
      }
      lines.push_back({families + " " + numbers.front().second + " · " + source, std::nullopt});
      continue;
    }
    for (const auto& [family, list] : numbers) {
      lines.push_back({FamilyName(family) + " " + list + " · " + source, family});
    }
  }
  return lines;
}

}  // namespace simulator
