// The keyboard as GetAsyncKeyState reports it: bit 15 while a key is held, bit 0 when it went
// down since the previous query of that key (so a tap between two queries still counts).
#pragma once

#include <cstdint>
#include <map>

namespace sim {

class Keyboard {
 public:
  void Hold(std::int32_t key);
  void Release(std::int32_t key);
  // Down and up again before the next query.
  void Tap(std::int32_t key);
  void ReleaseAll();
  std::int16_t Query(std::int32_t key);
  bool IsHeld(std::int32_t key) const;

 private:
  struct KeyState {
    bool held = false;
    bool pressedSinceQuery = false;
  };
  std::map<std::int32_t, KeyState> keys_;
};

}  // namespace sim
