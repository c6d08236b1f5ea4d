// Formatting and reading of recorded calls.
#include "simhost/trace.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace sim {
namespace {

// Turns recorded calls into single lines of text and reads typed arguments back out of them.
// FormatCall joins frame, name, hash, arguments and answer, passing each value to FormatValue,
// which picks the text form from the type the variant holds. The accessors at the end share one
// checked lookup, and its error text comes from FormatCall, so a failed read shows the whole call.
std::string FormatFloat(float value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string Hex(std::uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The index is tested before the kind, so a short argument list throws instead of reading past the
// end. The result refers into `call`, which must outlive it.
template <typename T>
const T& Arg(const TraceCall& call, std::size_t index) {
  if (index >= call.arguments.size() || !std::holds_alternative<T>(call.arguments[index])) {
    throw std::logic_error("argument " + std::to_string(index) + " of " + FormatCall(call) +
                           " is not of the expected kind");
  }
  return std::get<T>(call.arguments[index]);
}

}  // namespace

std::string FormatValue(const TraceValue& value) {
  struct Formatter {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(std::uint32_t v) const { return Hex(v); }
    // A whole number loses its point: 20.0f prints as 20, just like the integer 20.
    std::string operator()(float v) const { return FormatFloat(v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(const std::string& v) const { return '"' + v + '"'; }
    // Built by appending: GCC 12 at -O2 reports a false -Wrestrict for a literal followed by a
    // temporary string.
    std::string operator()(const Vec3& v) const {
      std::string text = "(";
      text += FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z) + ")";
      return text;
    }
  };
  return std::visit(Formatter{}, value);
}

std::string FormatCall(const TraceCall& call) {
  std::string text = "frame ";  // appended, as above
  text += std::to_string(call.frame) + "  " + call.name;
  if (call.hash != 0) {
    text += '[';
    text += Hex(call.hash) + "]";
  }
  text += "(";
  for (std::size_t index = 0; index < call.arguments.size(); ++index) {
    if (index > 0) text += ", ";
    text += FormatValue(call.arguments[index]);
  }
  text += ")";
  // No answer leaves the arrow out, while an answer holding std::monostate prints "-> null".
  if (call.answer) text += " -> " + FormatValue(*call.answer);
  return text;
}

std::int32_t IntArg(const TraceCall& call, std::size_t index) {
  return Arg<std::int32_t>(call, index);
}
float FloatArg(const TraceCall& call, std::size_t index) {
  return Arg<float>(call, index);
}
std::string TextArg(const TraceCall& call, std::size_t index) {
  return Arg<std::string>(call, index);
}

}  // namespace sim
