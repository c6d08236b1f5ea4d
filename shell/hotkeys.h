// The second half of every frame: polls the four key combinations and runs the first that
// matches, then locks the keys until the host timer has passed 250 milliseconds.
#pragma once

#include <cstdint>

void HandleHotkeys(std::int32_t& keyLock);
