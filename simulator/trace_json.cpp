// One trace entry as one line of JSON.
#include "simulator/trace_json.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace simulator {
namespace {

std::string Hex(std::uint32_t value) {
  // Ten characters and the terminator fit: 255 becomes "0x000000FF", zero-padded so that equal
  // values have equal text.
  char text[12];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The double nearest the float's shortest decimal, so the line shows "0.6", not the float's
// binary expansion; rounding it to float gives the float back.
double ShortestDouble(float value) {
  char text[32];
  // to_chars writes no terminator, so one byte is held back for the one strtod needs.
  auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

// The variant's type picks the form: a signed 7 stays the number 7, an unsigned 7 becomes
// "0x00000007". Infinities and NaN end up as null when dumped.
nlohmann::json JsonValue(const sim::TraceValue& value) {
  struct Converter {
    nlohmann::json operator()(std::monostate) const { return nullptr; }
    nlohmann::json operator()(std::int32_t v) const { return v; }
    nlohmann::json operator()(std::uint32_t v) const { return Hex(v); }
    nlohmann::json operator()(float v) const { return ShortestDouble(v); }
    nlohmann::json operator()(bool v) const { return v; }
    nlohmann::json operator()(const std::string& v) const { return v; }
    nlohmann::json operator()(const sim::Vec3& v) const {
      return nlohmann::json::array({ShortestDouble(v.x), ShortestDouble(v.y), ShortestDouble(v.z)});
    }
  };
  return std::visit(Converter{}, value);
}

}  // namespace

std::string TraceLine(const sim::TraceCall& call) {
  // The ordered type keeps keys as inserted; plain json would sort them, putting "answer" first.
  nlohmann::ordered_json line;
  line["frame"] = call.frame;
  line["name"] = call.name;
  line["hash"] = call.hash == 0 ? nlohmann::json(nullptr) : nlohmann::json(Hex(call.hash));
  nlohmann::json arguments = nlohmann::json::array();
  for (const sim::TraceValue& argument : call.arguments) arguments.push_back(JsonValue(argument));
  line["args"] = std::move(arguments);
  // No answer and an empty answer value both print null.
  line["answer"] = call.answer ? JsonValue(*call.answer) : nlohmann::json(nullptr);
  // Indent -1 keeps everything on one line, without a trailing newline; invalid UTF-8 becomes
  // U+FFFD instead of throwing.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace simulator
