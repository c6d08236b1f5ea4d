// The host's record of everything the plug-in asked of it: one entry per native call, system
// call or hook call, with its frame, decoded arguments and answer. Tests compare entries; the
// text form is stable, so traces from two hosts can be compared line by line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "simhost/game_state.h"

namespace sim {

// A text argument that was a null pointer is recorded as std::monostate.
using TraceValue =
    std::variant<std::monostate, std::int32_t, std::uint32_t, float, bool, std::string, Vec3>;

struct TraceCall {
  std::uint64_t frame = 0;  // 0 while loading, then 1 for the first OnFrame call, and so on
  std::string name;
  std::uint32_t hash = 0;  // 0 for the system functions and the hook's own calls
  std::vector<TraceValue> arguments;
  std::optional<TraceValue> answer;

  bool Is(std::string_view callName) const { return name == callName; }
};

// Exact and portable: floats in their shortest round-trip form.
std::string FormatValue(const TraceValue& value);
std::string FormatCall(const TraceCall& call);

// Accessors that say what a test expects to find; a wrong kind is a test failure, not a crash.
std::int32_t IntArg(const TraceCall& call, std::size_t index);
float FloatArg(const TraceCall& call, std::size_t index);
std::string TextArg(const TraceCall& call, std::size_t index);

}  // namespace sim
