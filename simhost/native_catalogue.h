// Every native the host knows: hash, name, the kinds of its argument slots and of its result.
// The host decodes and records each call by this table, and reports any other hash loudly.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sim {

// One letter per argument slot: i int, u unsigned (model hash), f float, b bool, s text,
// I/U/F out-parameters of those kinds, V out-vector. Result: '-' none, or i, u, f, b.
struct NativeSignature {
  std::uint32_t hash;
  std::string_view name;
  std::string_view arguments;
  char result;
};

inline constexpr std::uint32_t kDrawSpriteUVAlternateHash = 0x2D1D17C9;

// The natives reached by hash through the hook.
std::span<const NativeSignature> NativeCatalogue();
// The one native reached through its alternate hash.
const NativeSignature& DrawSpriteUVSignature();
// nullptr for a hash the host does not know.
const NativeSignature* FindNative(std::uint32_t hash);

}  // namespace sim
