// The drive the simulator runs when no scenario is given: the limit-mode sample, built in so
// that the first command of the README needs no input.
#pragma once

#include <string_view>

namespace simulator {

extern const std::string_view kBuiltinScenarioText;
// Where the text came from, for messages and for the sample's relative paths.
extern const std::string_view kBuiltinScenarioPath;

}  // namespace simulator
