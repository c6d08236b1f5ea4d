// Fuzzes the settings reader with arbitrary file bytes held in memory: binary data, long lines,
// hundreds of sections, no final newline. The bytes are read once and asked every lookup the
// plug-in makes, with the buffer sizes it uses, plus lookups of the names the file itself holds.
// Whatever the bytes, the reader must answer within the buffer and agree with its own parsed
// view: the entry that answers a lookup has the asked names and is the first of them, and the
// number and text answers are that entry's value or the default.
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/private_profile.h"

namespace {

constexpr std::uint32_t kBufferSizes[] = {1, 8, 80};
constexpr const char* kDefaultKeys[] = {
    "NitroMaxSpeed", "NitroEnable",  "NitroEnabled", "FastReloadKey", "LimitKey1",
    "LimitKey2",     "NitroHColor1", "NitroHColor2", "NitroHColor3",  "ReloadKey1",
    "ReloadKey2",    "NitroLimit",   "EFLCDLC"};
constexpr const char* kSlotFields[] = {"Enable", "x", "y", "z", "rx", "ry", "rz"};
constexpr int kSlots = 10;
// The lookups of the file's own names; each walks the file, so a file of thousands of keys is
// asked about its first ones only.
constexpr std::size_t kLookupsFromTheFile = 16;
constexpr std::int32_t kIntDefault = 250;
constexpr const char* kStringDefault = "Turismo";

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "profile reader: %s\n", what);
  std::abort();
}

// The text the platform answers for a value: cut to the buffer.
std::string Cut(std::string_view text, std::uint32_t size) {
  return std::string(text.substr(0, size - 1));
}

// The string answer fits the buffer, is terminated, its length is the count returned, and it
// is the answering entry's value or, without one, the default. The buffer has exactly the asked
// size, so AddressSanitizer sees any write past it.
void AskString(const private_profile::Profile& profile, const char* section, const char* key,
               const std::optional<private_profile::ProfileEntry>& found, std::uint32_t size) {
  std::vector<char> buffer(size, '\x7F');
  const std::uint32_t copied = profile.String(section, key, kStringDefault, buffer.data(), size);
  Require(copied < size, "more characters copied than the buffer holds");
  Require(buffer[copied] == '\0', "the answer is not terminated where its count says");
  const std::string_view answer(buffer.data());
  Require(answer.size() == copied, "the count is not the length");
  const bool hasValue = found && found->value;
  Require(answer == Cut(hasValue ? *found->value : kStringDefault, size),
          "the text answer is neither the entry's value nor the default");
}

void AskInt(const private_profile::Profile& profile, const char* section, const char* key,
            const std::optional<private_profile::ProfileEntry>& found) {
  const std::uint32_t answer = profile.Int(section, key, kIntDefault);
  const bool hasValue = found && found->value && !found->value->empty();
  if (!hasValue) Require(answer == kIntDefault, "a lookup without a value is not the default");
}

// Asks lookups of one file. Each lookup's text answer comes in the next of the buffer sizes, so
// every input is asked with all of them at a third of the cost of asking each lookup thrice.
class Asker {
 public:
  explicit Asker(const private_profile::Profile& profile) : profile_(profile) {}

  void Ask(const char* section, const char* key) {
    const auto found = profile_.Find(section, key);
    if (found) {
      Require(strcasecmp(found->section.c_str(), section) == 0,
              "the answering entry is in another section");
      Require(strcasecmp(found->key.c_str(), key) == 0, "the answering entry has another key");
    }
    AskInt(profile_, section, key, found);
    AskString(profile_, section, key, found, kBufferSizes[asked_++ % std::size(kBufferSizes)]);
  }

  const private_profile::Profile& profile() const { return profile_; }

 private:
  const private_profile::Profile& profile_;
  std::size_t asked_ = 0;
};

// The plug-in's lookups: every Defaults key, each slot's header, and the keys of one emitter
// (the other emitters and slots ask the same keys with other numbers).
void AskAsThePluginDoes(Asker& asker) {
  for (const char* key : kDefaultKeys) asker.Ask("Defaults", key);
  for (int slot = 1; slot <= kSlots; ++slot) {
    const std::string section = "Nitro" + std::to_string(slot);
    asker.Ask(section.c_str(), "Enable");
    asker.Ask(section.c_str(), "Model");
  }
  for (const char* field : kSlotFields) asker.Ask("Nitro1", (field + std::string("1")).c_str());
}

// A name a lookup can ask for: names of other characters may come back from the code page as
// different text ('?' or a look-alike), and a name cut at a NUL byte may end in a space, which
// the lookup trims from the asked name; either then names something else.
bool IsAskable(std::string_view name) {
  for (const char character : name) {
    if (character < ' ' || character > '~') return false;
  }
  return name.empty() || (name.front() != ' ' && name.back() != ' ');
}

// A file read through a byte-order mark is Unicode text, and its names come back in the code
// page, where a character it lacks becomes '?' or a look-alike of printable ASCII: such a name
// may then be another entry's too, a later one among them.
bool NamesComeBackAsWritten(std::string_view bytes) {
  return !bytes.starts_with("\xEF\xBB\xBF") && !bytes.starts_with("\xFF\xFE") &&
         !bytes.starts_with("\xFE\xFF");
}

// A lookup of an entry's own names finds an entry of those names; in a file whose names come
// back as written, that entry or an earlier one.
void AskTheFilesOwnNames(Asker& asker, const std::vector<private_profile::ProfileEntry>& entries,
                         bool namesComeBackAsWritten) {
  for (std::size_t index = 0; index < entries.size() && index < kLookupsFromTheFile; ++index) {
    const auto& entry = entries[index];
    if (!IsAskable(entry.section) || !IsAskable(entry.key)) continue;
    const auto found = asker.profile().Find(entry.section, entry.key);
    if (!found) continue;  // a repeated section is never read
    if (namesComeBackAsWritten) {
      Require(found->line <= entry.line, "a later entry answers before an earlier one");
    }
    asker.Ask(entry.section.c_str(), entry.key.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const private_profile::Profile profile(bytes);
  const auto entries = profile.Entries();
  int previousLine = 0;
  for (const auto& entry : entries) {
    Require(entry.line > previousLine, "entries are not in file order");
    previousLine = entry.line;
  }
  Asker asker(profile);
  AskAsThePluginDoes(asker);
  AskTheFilesOwnNames(asker, entries, NamesComeBackAsWritten(bytes));
  return 0;
}
