// Names of keyboard keys as scenarios write them ("F9", "T", "right_alt") and the Windows
// virtual-key codes the plug-in polls; the timeline uses the same names to show held keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace simulator {

// Letters, digits, F1 to F24 and the named keys, case ignored; nothing for an unknown name.
std::optional<std::int32_t> KeyCodeOfName(std::string_view name);
// The name scenarios would use for a code, or the code in hex.
std::string KeyName(std::int32_t code);

}  // namespace simulator
