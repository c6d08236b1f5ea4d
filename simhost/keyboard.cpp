// Key states with the held bit and the pressed-since-last-query bit.
#include "simhost/keyboard.h"

namespace sim {
namespace {
constexpr std::uint16_t kHeldBit = 0x8000;
constexpr std::uint16_t kPressedBit = 0x0001;
}  // namespace

void Keyboard::Hold(std::int32_t key) {
  KeyState& state = keys_[key];
  // Holding a key that is already down is no new press, so the pressed bit is not set again.
  if (!state.held) state.pressedSinceQuery = true;
  state.held = true;
}

void Keyboard::Release(std::int32_t key) {
  keys_[key].held = false;
}

void Keyboard::Tap(std::int32_t key) {
  keys_[key].pressedSinceQuery = true;
}

void Keyboard::ReleaseAll() {
  for (auto& [key, state] : keys_) state.held = false;
}

std::int16_t Keyboard::Query(std::int32_t key) {
  KeyState& state = keys_[key];
  std::uint16_t bits = 0;
  if (state.held) bits |= kHeldBit;
  if (state.pressedSinceQuery) bits |= kPressedBit;
  // Asking uses up the press: a held key answers 0x8001 first and 0x8000 afterwards, a tap 0x0001
  // and then 0.
  state.pressedSinceQuery = false;
  return static_cast<std::int16_t>(bits);
}

// Looks the key up without adding an entry or using up a pending press.
bool Keyboard::IsHeld(std::int32_t key) const {
  auto found = keys_.find(key);
  return found != keys_.end() && found->second.held;
}

}  // namespace sim
