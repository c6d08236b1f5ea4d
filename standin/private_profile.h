// The reader of initialisation files behind the Linux stand-ins of GetPrivateProfileIntA and
// GetPrivateProfileStringA. It answers exactly as the platform's own functions do under Wine,
// quirks included, and offers the same reading as a parsed view with line numbers, so a settings
// checker can explain a file through the very code that answers the plug-in.
//
// How the platform reads a file: it is text in the ANSI code page (Windows-1252), or UTF-8 or
// UTF-16 when it starts with that byte-order mark. Lines end at CR, LF or CRLF; blank space
// (tab, vertical tab, form feed, 0x1A and space) is trimmed around every line, name and value.
// A line starting with '[' and holding a ']' opens a section named by the text up to the last
// ']'; every other line is a key: the text before the first '=' names it, the text after it is
// its value, which loses one pair of matching outer quotes (" or '). A key line without '=' has
// no value. Lines before the first section belong to an unnamed section "". Names and values end
// at a NUL byte. Names compare ignoring ASCII letter case only. Only the first section of a name
// counts (a later repeat is never read, and "[]" never beats the unnamed section before it), and
// within it only the first key of a name. There are no comment lines: ";k=v" is a key ";k".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace private_profile {

// One key line of a file, in the ANSI code page, as the platform functions would answer it.
struct ProfileEntry {
  int line = 0;         // 1-based line number in the file
  std::string section;  // "" for keys before the first section
  std::string key;
  std::optional<std::string> value;  // trimmed and unquoted; none for a line without '='
  int sectionLine = 0;               // its section's header line; 0 before the first header

  bool operator==(const ProfileEntry&) const = default;
};

// Names compare as lookups compare them when folded: ASCII letters made small, every other unit
// kept. This folds decoded text, names in the ANSI code page and UTF-8 alike, since UTF-8's
// multi-byte characters hold no ASCII byte.
template <typename Char>
constexpr Char FoldedUnit(Char unit) {
  return unit >= Char('A') && unit <= Char('Z') ? static_cast<Char>(unit - 'A' + 'a') : unit;
}
template <typename Char>
std::basic_string<Char> FoldedNameOf(std::basic_string_view<Char> name) {
  std::basic_string<Char> folded(name);
  for (Char& unit : folded) unit = FoldedUnit(unit);
  return folded;
}
inline std::string FoldedName(std::string_view name) {
  return FoldedNameOf(name);
}
inline std::u16string FoldedName(std::u16string_view name) {
  return FoldedNameOf(name);
}

// Whether a name of the decoded text is the asked one, given in the ANSI code page, as lookups
// compare them.
bool SameName(std::u16string_view stored, std::string_view asked);

// A file parsed once, with its index of the lines lookups reach; its parts stay inside the reader.
struct ParsedFile;

// A file's bytes read once: every lookup is answered from the parsed text as the platform's
// functions would answer it for a file of these bytes, in time that does not grow with the file.
class Profile {
 public:
  explicit Profile(std::string_view fileBytes);
  Profile(Profile&&) noexcept;
  Profile& operator=(Profile&&) noexcept;
  ~Profile();

  // Every key line, in file order, whether or not a lookup can reach it.
  std::vector<ProfileEntry> Entries() const;

  // The key line that answers a lookup of `key` in `section`, or none when the default applies
  // because no such line is reached. A found entry without a value also answers with the
  // default.
  std::optional<ProfileEntry> Find(std::string_view section, std::string_view key) const;

  // The integer value of the key: the default when the section, key or value is missing or the
  // value is empty; otherwise its first 29 characters read as a number: optional sign, then
  // decimal, or hexadecimal after "0x", octal after "0o", binary after "0b" (lowercase
  // prefixes), up to the first other character, wrapping modulo 2^32; 0 when no digit begins it.
  std::uint32_t Int(const char* section, const char* key, std::int32_t defaultValue) const;

  // Copies the key's value, or the default when the key is missing (trailing spaces trimmed but
  // one kept, matching outer quotes removed, null read as ""), into `buffer`, cut to `size` - 1
  // characters and terminated whenever `size` > 0. Returns the number of characters copied.
  std::uint32_t String(const char* section, const char* key, const char* defaultValue, char* buffer,
                       std::uint32_t size) const;

 private:
  std::unique_ptr<const ParsedFile> file_;
};

// The same readings of a file's bytes, each parsing them afresh.
std::vector<ProfileEntry> ParseEntries(std::string_view fileBytes);
std::optional<ProfileEntry> FindEntry(std::string_view fileBytes, std::string_view section,
                                      std::string_view key);

// ---- Where a file's parts sit in its bytes ----
// For an editor that changes a value and keeps every other byte of the file: the same reading,
// with the places of its lines and values in the file's own bytes.

enum class Encoding { Ansi, Utf8, Utf16LittleEndian, Utf16BigEndian };

// Bytes [begin, end) of a file.
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;

  bool operator==(const ByteRange&) const = default;
};

struct LineLayout {
  ByteRange content;      // the line without its end
  ByteRange end;          // its CR, LF or CRLF; empty on a last line that has none
  std::size_t firstUnit;  // where the line starts in the decoded text
  std::size_t units;      // the content's length in UTF-16 units
};

struct SectionLayout {
  int line;  // 0 for the unnamed section of the lines before the first header
  std::u16string name;
  bool read;  // the first section of its name, the only one a lookup searches
};

struct KeyLayout {
  int line;
  std::size_t section;  // index into FileLayout::sections
  std::u16string key;
  std::optional<std::u16string> value;  // trimmed and unquoted; none for a line without '='
  bool read;                            // the line a lookup of its section and key reaches
  ByteRange valueBytes;  // the value as read; for a line without '=', empty at its content's end
};

struct FileLayout {
  Encoding encoding = Encoding::Ansi;
  std::u16string text;  // the file decoded as the platform decodes it, its line ends kept
  // Where each unit of the text starts; last, where the text ends (before a last odd byte of
  // UTF-16, which is no unit).
  std::vector<std::size_t> unitBytes;
  std::vector<LineLayout> lines;
  std::vector<SectionLayout> sections;  // front() is the unnamed section
  std::vector<KeyLayout> keys;          // in file order
};

Encoding EncodingOf(std::string_view fileBytes);
FileLayout LayOut(std::string_view fileBytes);
// Text as a file of that encoding holds it, without the byte-order mark; in the ANSI code page
// with the platform's best-fit bytes, '?' for a unit it has none for.
std::string EncodeText(std::u16string_view text, Encoding encoding);
// UTF-8 to UTF-16 as the reader decodes a file that starts with the UTF-8 mark.
std::u16string DecodeUtf8Text(std::string_view bytes);
// The ANSI code page to UTF-16, as the reader decodes a file without a byte-order mark.
std::u16string DecodeAnsiText(std::string_view bytes);
// The reader's answers (in the ANSI code page) as UTF-8, for a report or a page to show.
std::string AnsiToUtf8(std::string_view ansi);

// The named file's bytes; none when it cannot be opened or read (a folder, for one).
std::optional<std::string> ReadFileBytes(const char* fileName);

// The platform functions: Profile's answers for the named file, read afresh for every call, or
// the default when it cannot be read.
std::uint32_t GetInt(const char* section, const char* key, std::int32_t defaultValue,
                     const char* fileName);
std::uint32_t GetString(const char* section, const char* key, const char* defaultValue,
                        char* buffer, std::uint32_t size, const char* fileName);

}  // namespace private_profile
