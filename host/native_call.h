// The one path by which the plug-in calls a host native: fill a call record, hand it to the
// hook by hash (or to the entry found for an alternate hash), copy the out-vectors back and
// return slot 0. The typed operations of natives.h are built on these two templates.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "host/script_hook.h"

// Unoptimised code loads the hook's import slot into a register and calls through that, a shape
// the hook cannot rewrite: like the hook, the Windows plug-in is meant for optimised builds only.
#if defined(_WIN32) && !defined(__OPTIMIZE__)
#error "the Windows plug-in must be built with optimisation"
#endif

namespace native_call {

// Arguments go into slots bit for bit: integers as their 32-bit pattern, floats as their bits,
// text and out-parameters as addresses.
template <typename T>
NativeSlot ToSlot(T value) {
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<std::uint32_t>(value);
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? 1u : 0u;
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<NativeSlot>(value);
  } else {
    static_assert(std::is_integral_v<T> && sizeof(T) == 4, "natives take 32-bit slots");
    return static_cast<std::uint32_t>(value);
  }
}

// The whole record starts from zero, so a host that reads more slots than the native takes, or
// leaves an out-vector entry unset, finds zeros rather than whatever the stack held.
inline void Prepare(NativeContext& context, std::uint32_t argCount) {
  context = NativeContext{};
  context.resultPtr = context.args;
  context.argsPtr = context.args;
  context.argCount = argCount;
}

// The host leaves out-vectors in the record; each goes to its destination, highest index first.
// The count is the host's word: the copy-back reads at most the record's four entries, and an
// entry without a destination is skipped.
inline void CopyBackVectors(const NativeContext& context) {
  std::size_t count = std::min<std::size_t>(context.vectorCount, kNativeVectorCount);
  while (count > 0) {
    --count;
    const NativeVector& source = context.vectorData[count];
    Vector3* destination = context.vectorDest[count];
    if (destination == nullptr) continue;
    destination->x = source.x;
    destination->y = source.y;
    destination->z = source.z;
  }
}

template <typename... Args>
void Fill(NativeContext& context, Args... args) {
  static_assert(sizeof...(Args) <= kNativeArgSlots);
  Prepare(context, sizeof...(Args));
  std::uint32_t slot = 0;
  ((context.args[slot++] = ToSlot(args)), ...);
}

// The hook rewrites the call instruction that reaches it into a direct call of the first native
// it served, so every native needs a call instruction of its own: the hash is a template argument
// and the call is forced inline into each typed wrapper, itself never inlined (natives.cpp). This
// is the plug-in's one call of SpeedyInvoke; a helper that took the hash as a variable would give
// natives a shared call instruction, and a test refuses any other.
template <std::uint32_t kHash, typename... Args>
[[gnu::always_inline]] inline NativeSlot ByHash(Args... args) {
  NativeContext context;
  Fill(context, args...);
  NativeInvoke::SpeedyInvoke(&context, kHash);
  CopyBackVectors(context);
  return context.args[0];
}

// The entry is asked for on every call; without one the call is skipped and slot 0 still holds
// the first argument.
template <typename... Args>
NativeSlot ByAlternateHash(std::uint32_t alternateHash, Args... args) {
  NativeContext context;
  Fill(context, args...);
  if (NativeHandler handler = Game::GetNativeAddressFromAlternateHash(alternateHash)) {
    handler(&context);
  }
  CopyBackVectors(context);
  return context.args[0];
}

inline std::int32_t AsInt(NativeSlot slot) {
  return static_cast<std::int32_t>(slot);
}
inline std::uint32_t AsUnsigned(NativeSlot slot) {
  return static_cast<std::uint32_t>(slot);
}
inline float AsFloat(NativeSlot slot) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(slot));
}
// A boolean answer is the low byte of the result slot.
inline bool AsBool(NativeSlot slot) {
  return (slot & 0xFFu) != 0;
}

}  // namespace native_call
