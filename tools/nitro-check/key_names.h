// Names of the Windows virtual-key codes that the hotkey settings take, for the checker's report
// and its warnings about codes that name no key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace checker {

// The key's name ("F9", "right Alt", "T"), or none when the code is no virtual-key code:
// outside 1 to 254, or reserved, unassigned or undefined.
std::optional<std::string> VirtualKeyName(std::int64_t code);

}  // namespace checker
