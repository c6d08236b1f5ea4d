// Key names and virtual-key codes.
#include "simulator/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace simulator {
namespace {

// Translates key names to virtual-key codes and back. Letters, digits and function keys are
// computed from code ranges, and the remaining keys come from one table that both directions
// search. Names are lowered before they are compared, and a code without a name is written in hex.
struct NamedKey {
  std::string_view name;
  std::int32_t code;
};

// Names must be lower case here, because KeyCodeOfName compares them with lowered input. Codes
// must not repeat, because KeyName returns the first match.
constexpr std::array kNamedKeys = std::to_array<NamedKey>({
    {"backspace", 0x08},   {"tab", 0x09},       {"enter", 0x0D},      {"shift", 0x10},
    {"ctrl", 0x11},        {"alt", 0x12},       {"pause", 0x13},      {"escape", 0x1B},
    {"space", 0x20},       {"page_up", 0x21},   {"page_down", 0x22},  {"end", 0x23},
    {"home", 0x24},        {"left", 0x25},      {"up", 0x26},         {"right", 0x27},
    {"down", 0x28},        {"insert", 0x2D},    {"delete", 0x2E},     {"left_shift", 0xA0},
    {"right_shift", 0xA1}, {"left_ctrl", 0xA2}, {"right_ctrl", 0xA3}, {"left_alt", 0xA4},
    {"right_alt", 0xA5},
});

constexpr std::int32_t kFirstLetter = 'A';
constexpr std::int32_t kFirstDigit = '0';
constexpr int kLetters = 26;
constexpr int kDigits = 10;
constexpr std::int32_t kF1 = 0x70;
constexpr int kFunctionKeys = 24;

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The length check allows at most two digits, so `number` cannot overflow. "f9" gives 0x70 + 9 - 1
// = 0x78, while "f0" and "f25" are refused.
std::optional<std::int32_t> FunctionKey(const std::string& lower) {
  if (lower.size() < 2 || lower.size() > 3 || lower[0] != 'f') return std::nullopt;
  int number = 0;
  for (char c : lower.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > kFunctionKeys) return std::nullopt;
  return kF1 + number - 1;
}

}  // namespace

std::optional<std::int32_t> KeyCodeOfName(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower.size() == 1 && std::isalpha(static_cast<unsigned char>(lower[0]))) {
    // Letter codes equal the upper-case characters: "t" is 19 past 'a', giving 0x41 + 19 = 0x54.
    return kFirstLetter + (lower[0] - 'a');
  }
  if (lower.size() == 1 && std::isdigit(static_cast<unsigned char>(lower[0]))) {
    return kFirstDigit + (lower[0] - '0');
  }
  if (auto function = FunctionKey(lower)) return function;
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == lower) return key.code;
  }
  return std::nullopt;
}

std::string KeyName(std::int32_t code) {
  if (code >= kFirstLetter && code < kFirstLetter + kLetters) return std::string(1, char(code));
  if (code >= kFirstDigit && code < kFirstDigit + kDigits) return std::string(1, char(code));
  if (code >= kF1 && code < kF1 + kFunctionKeys) {
    // Appended: GCC 12 at -O3 reports a false -Wrestrict for a literal followed by a temporary.
    std::string name = "F";
    // Inverse of FunctionKey: 0x78 - 0x70 + 1 gives "F9".
    return name += std::to_string(code - kF1 + 1);
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.code == code) return std::string(key.name);
  }
  // Large enough for a negative code too, which prints as eight hex digits: 14 characters and the
  // terminator.
  char text[16];
  std::snprintf(text, sizeof text, "key 0x%02X", static_cast<unsigned>(code));
  return text;
}

}  // namespace simulator
