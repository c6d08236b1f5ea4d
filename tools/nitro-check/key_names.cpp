// The virtual-key codes by name: runs of keys (digits, letters, numpad, function keys, the keys
// the keyboard maker assigns) named by rule, the rest from one table. Codes missing from both
// are reserved, unassigned or undefined.
#include "tools/nitro-check/key_names.h"

#include <cstdio>

namespace checker {
namespace {

// Turns a key code into a readable name in two steps: the runs are searched first, and the table
// of single names only when no run holds the code. A run stores its bounds and a naming rule, and
// the name is worked out from the code's distance to the run's start. The two lists share no code,
// so their order does not affect the result. Both are constant and nothing is remembered between
// calls.
enum class RunNaming { Symbol, Number, HexCode };

// Both bounds belong to the run, so a run of one key has first equal to last. HexCode ignores
// firstValue, because it prints the code itself.
struct KeyRun {
  std::int64_t first, last;
  const char* prefix;
  RunNaming naming;
  int firstValue;  // the symbol or number of the run's first key
};

// The function keys span 0x70 to 0x87, 24 codes, which gives F1 to F24. Keep runs clear of each
// other and of the table below: the first match wins, so an overlapped entry would never be
// reached.
constexpr KeyRun kRuns[] = {
    {0x30, 0x39, "", RunNaming::Symbol, '0'},
    {0x41, 0x5A, "", RunNaming::Symbol, 'A'},
    {0x60, 0x69, "numpad ", RunNaming::Symbol, '0'},
    {0x70, 0x87, "F", RunNaming::Number, 1},
    {0x92, 0x96, "OEM-specific key ", RunNaming::HexCode, 0},
    {0xE1, 0xE1, "OEM-specific key ", RunNaming::HexCode, 0},
    {0xE3, 0xE4, "OEM-specific key ", RunNaming::HexCode, 0},
    {0xE6, 0xE6, "OEM-specific key ", RunNaming::HexCode, 0},
    {0xE9, 0xF5, "OEM-specific key ", RunNaming::HexCode, 0},
};

struct NamedKey {
  std::int64_t code;
  const char* name;
};

// Gaps such as 0x07 and 0xFC matter: a code left out here and in the runs gets no name, and
// callers see that as naming no key.
constexpr NamedKey kNamedKeys[] = {
    {0x01, "left mouse button"},
    {0x02, "right mouse button"},
    {0x03, "Ctrl+Break"},
    {0x04, "middle mouse button"},
    {0x05, "mouse button 4"},
    {0x06, "mouse button 5"},
    {0x08, "Backspace"},
    {0x09, "Tab"},
    {0x0C, "Clear"},
    {0x0D, "Enter"},
    {0x10, "Shift"},
    {0x11, "Ctrl"},
    {0x12, "Alt"},
    {0x13, "Pause"},
    {0x14, "Caps Lock"},
    {0x15, "IME Kana"},
    {0x16, "IME on"},
    {0x17, "IME Junja"},
    {0x18, "IME final"},
    {0x19, "IME Kanji"},
    {0x1A, "IME off"},
    {0x1B, "Esc"},
    {0x1C, "IME convert"},
    {0x1D, "IME nonconvert"},
    {0x1E, "IME accept"},
    {0x1F, "IME mode change"},
    {0x20, "Space"},
    {0x21, "Page Up"},
    {0x22, "Page Down"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x25, "Left arrow"},
    {0x26, "Up arrow"},
    {0x27, "Right arrow"},
    {0x28, "Down arrow"},
    {0x29, "Select"},
    {0x2A, "Print"},
    {0x2B, "Execute"},
    {0x2C, "Print Screen"},
    {0x2D, "Insert"},
    {0x2E, "Delete"},
    {0x2F, "Help"},
    {0x5B, "left Windows"},
    {0x5C, "right Windows"},
    {0x5D, "Menu"},
    {0x5F, "Sleep"},
    {0x6A, "numpad *"},
    {0x6B, "numpad +"},
    {0x6C, "numpad separator"},
    {0x6D, "numpad -"},
    {0x6E, "numpad ."},
    {0x6F, "numpad /"},
    {0x90, "Num Lock"},
    {0x91, "Scroll Lock"},
    {0xA0, "left Shift"},
    {0xA1, "right Shift"},
    {0xA2, "left Ctrl"},
    {0xA3, "right Ctrl"},
    {0xA4, "left Alt"},
    {0xA5, "right Alt"},
    {0xA6, "browser back"},
    {0xA7, "browser forward"},
    {0xA8, "browser refresh"},
    {0xA9, "browser stop"},
    {0xAA, "browser search"},
    {0xAB, "browser favourites"},
    {0xAC, "browser home"},
    {0xAD, "volume mute"},
    {0xAE, "volume down"},
    {0xAF, "volume up"},
    {0xB0, "next track"},
    {0xB1, "previous track"},
    {0xB2, "stop media"},
    {0xB3, "play/pause media"},
    {0xB4, "start mail"},
    {0xB5, "select media"},
    {0xB6, "start application 1"},
    {0xB7, "start application 2"},
    {0xBA, "; key"},
    {0xBB, "+ key"},
    {0xBC, ", key"},
    {0xBD, "- key"},
    {0xBE, ". key"},
    {0xBF, "/ key"},
    {0xC0, "` key"},
    {0xDB, "[ key"},
    {0xDC, "\\ key"},
    {0xDD, "] key"},
    {0xDE, "' key"},
    {0xDF, "OEM key 8"},
    {0xE2, "< key"},
    {0xE5, "IME process"},
    {0xE7, "packet"},
    {0xF6, "Attn"},
    {0xF7, "CrSel"},
    {0xF8, "ExSel"},
    {0xF9, "Erase EOF"},
    {0xFA, "Play"},
    {0xFB, "Zoom"},
    {0xFD, "PA1"},
    {0xFE, "OEM Clear"},
};

// The code must lie within the run, as the caller has checked. For 0x78 the offset from 0x70 is 8,
// and 1 + 8 gives "F9"; for 0x54 the offset from 0x41 is 19, and 'A' + 19 gives "T".
std::string NameInRun(const KeyRun& run, std::int64_t code) {
  const auto offset = static_cast<int>(code - run.first);
  switch (run.naming) {
    case RunNaming::Symbol:
      // The cast and the one-character string keep the sum a character; to_string would print its
      // number instead, 84 for "T".
      return run.prefix + std::string(1, static_cast<char>(run.firstValue + offset));
    case RunNaming::Number:
      return run.prefix + std::to_string(run.firstValue + offset);
    case RunNaming::HexCode:
      break;
  }
  char hex[8];
  // Two digits at least, in capitals: 0x92 becomes "OEM-specific key 0x92".
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(code));
  return run.prefix + std::string(hex);
}

}  // namespace

// The code is compared at its full 64 bits before anything narrows it, so a negative or huge
// setting matches nothing and is not mistaken for the key in its low byte.
std::optional<std::string> VirtualKeyName(std::int64_t code) {
  for (const KeyRun& run : kRuns) {
    if (code >= run.first && code <= run.last) return NameInRun(run, code);
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.code == code) return key.name;
  }
  return std::nullopt;
}

}  // namespace checker
