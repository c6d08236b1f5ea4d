// The game's natives that the plug-in calls, as the platform lays them out: hash, name, the
// kinds of the argument slots in slot order and the kind of the result. This table is the
// platform's, written down from its own documentation rather than from the plug-in's wrappers,
// so a wrapper that disagrees with it shows: the host decodes, answers and checks every call by
// this table and reports any other hash loudly, and the native layout test compares every
// wrapper with it row by row. Which natives it lists follows the plug-in, though: the test of
// the hook's call sites finds exactly its hashes in the built plug-ins, so a native the plug-in
// starts or stops calling is added or removed here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sim {

// One letter per argument slot:
//   i  int: a 32-bit integer or handle by value (model hashes included)
//   f  float: by value, bit for bit
//   s  text: the address of a zero-terminated string
//   I  out int, F out float: the address of one 32-bit value the host writes
//   V  out vector: the address of three floats, filled through the record's copy-back
inline constexpr std::string_view kSlotKinds = "ifsIFV";

// The result in slot 0.
enum class NativeResult {
  None,
  Int,
  Float,
  Bool,   // the host writes the low byte only; the rest of the slot keeps what it held
  Count,  // a 32-bit number: only its whole value says whether it is 0
};

struct NativeSignature {
  std::uint32_t hash;
  std::string_view name;
  std::string_view arguments;  // slot kinds, one letter of kSlotKinds each
  NativeResult result;
};

inline constexpr std::uint32_t kDrawSpriteUVAlternateHash = 0x2D1D17C9;

// The natives reached by hash through the hook.
std::span<const NativeSignature> NativeCatalogue();
// The one native reached through its alternate hash.
const NativeSignature& DrawSpriteUVSignature();
// nullptr for a hash the host does not know.
const NativeSignature* FindNative(std::uint32_t hash);

// Whether a slot kind is an address the host writes through.
constexpr bool IsOutSlot(char kind) {
  return kind == 'I' || kind == 'F' || kind == 'V';
}

}  // namespace sim
