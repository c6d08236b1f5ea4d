// The settings reader: decodes a file's bytes to UTF-16 text as the platform does, parses the
// text into sections and key lines, and answers lookups from them. The platform functions read the
// file and ask a Profile of its bytes, so there is one reading of a file.
#include "standin/private_profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "standin/private_profile_code_page.h"

namespace private_profile {

using Text = std::u16string;
using TextView = std::u16string_view;

struct KeyLine {
  int line;
  Text key;
  std::optional<Text> value;
  // Where the value sits in the decoded text; a line without '=' marks the end of its content.
  std::size_t valueBegin;
  std::size_t valueEnd;
  bool read;  // the line a lookup of its section and key reaches
};

struct ParsedSection {
  Text name;
  int line;  // 0 for the lines before the first header
  std::vector<KeyLine> keys;
  bool read;  // the first section of its name, the only one a lookup searches
};

// A key's folded name in the section of that index.
struct KeyName {
  std::size_t section;
  Text key;

  bool operator==(const KeyName&) const = default;
};

struct KeyNameHash {
  std::size_t operator()(const KeyName& name) const {
    constexpr std::size_t kSectionMix = 0x9E3779B9;
    return std::hash<Text>{}(name.key) ^ name.section * kSectionMix;
  }
};

// Lookups find their line through the index rather than a walk, so that a checker's reads of a
// big file take time in proportion to the file, not to the file times its reads.
struct ParsedFile {
  std::vector<ParsedSection> sections;                // front(): the lines before a header
  std::unordered_map<Text, std::size_t> sectionRead;  // folded section name to the section read
  std::unordered_map<KeyName, std::size_t, KeyNameHash> keyRead;  // to the line's index in it
};

namespace {

using Section = ParsedSection;
// sections.front() is the unnamed section that holds the lines before the first header.
using Sections = std::vector<Section>;

// The platform reads a number from a value cut to this many characters.
constexpr std::size_t kIntegerTextLimit = 29;
constexpr char16_t kSubstitute = 0x1A;
constexpr char16_t kReplacement = 0xFFFD;
constexpr std::size_t kReadChunk = 4096;

bool IsBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\v' || unit == u'\f' ||
         unit == u'\r' || unit == kSubstitute;
}

// Blank space is ASCII, so the asked names' bytes trim as their decoded text does.
template <typename Char>
std::basic_string_view<Char> TrimBlank(std::basic_string_view<Char> text) {
  const auto blank = [](Char unit) {
    return IsBlank(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(unit)));
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

TextView UpToNul(TextView text) {
  return text.substr(0, text.find(u'\0'));
}

template <typename Char>
std::basic_string_view<Char> Unquote(std::basic_string_view<Char> text) {
  const bool quoted = text.size() > 1 && (text.front() == '"' || text.front() == '\'') &&
                      text.back() == text.front();
  return quoted ? text.substr(1, text.size() - 2) : text;
}

// ---- From the file's bytes to text ----

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationTag = 0x80;
constexpr unsigned char kContinuationBits = 0x3F;
constexpr unsigned char kLeadPayloadMask = 0x7F;  // a lead of n bytes keeps 7 - n bits
constexpr int kContinuationShift = 6;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char16_t kHighSurrogateBase = 0xD800;
constexpr char16_t kLowSurrogateBase = 0xDC00;
constexpr int kSurrogateShift = 10;
constexpr char32_t kSurrogateBits = 0x3FF;
constexpr int kBitsPerByte = 8;

// A UTF-8 lead byte: the length of its sequence and the range its second byte must fall in.
struct Utf8Lead {
  int length;
  unsigned char secondLow;
  unsigned char secondHigh;
};

Utf8Lead LeadOf(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
  if (byte == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};  // no overlong forms
  if (byte == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

bool IsContinuation(unsigned char byte) {
  return (byte & kContinuationMask) == kContinuationTag;
}

void AppendCodePoint(Text& text, char32_t codePoint) {
  if (codePoint < kFirstSupplementary) {
    text += static_cast<char16_t>(codePoint);
    return;
  }
  const char32_t offset = codePoint - kFirstSupplementary;
  text += static_cast<char16_t>(kHighSurrogateBase + (offset >> kSurrogateShift));
  text += static_cast<char16_t>(kLowSurrogateBase + (offset & kSurrogateBits));
}

// Where each decoded unit starts in the file's bytes, for an editor that splices into them; the
// decoders skip it when it is null.
using UnitBytes = std::vector<std::size_t>;

void MarkUnits(UnitBytes* unitBytes, const Text& text, std::size_t byte) {
  if (unitBytes != nullptr) unitBytes->resize(text.size(), byte);
}

// Each broken sequence becomes one U+FFFD: a byte that cannot start a sequence, a lead with its
// out-of-range second byte, or a lead with the continuation bytes it got before the sequence was
// cut short.
Text DecodeUtf8(std::string_view bytes, std::size_t first, UnitBytes* unitBytes) {
  Text text;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    const Utf8Lead lead = LeadOf(byte);
    const std::size_t start = at;
    if (byte < kContinuationTag || lead.length == 0) {
      text += byte < kContinuationTag ? static_cast<char16_t>(byte) : kReplacement;
      ++at;
      MarkUnits(unitBytes, text, first + start);
      continue;
    }
    std::size_t next = at + 1;
    if (next < bytes.size()) {
      const auto second = static_cast<unsigned char>(bytes[next]);
      if (IsContinuation(second) && (second < lead.secondLow || second > lead.secondHigh)) {
        text += kReplacement;
        at = next + 1;
        MarkUnits(unitBytes, text, first + start);
        continue;
      }
    }
    char32_t codePoint = byte & (kLeadPayloadMask >> lead.length);
    int length = 1;
    while (length < lead.length && next < bytes.size() &&
           IsContinuation(static_cast<unsigned char>(bytes[next]))) {
      codePoint = codePoint << kContinuationShift |
                  (static_cast<unsigned char>(bytes[next]) & kContinuationBits);
      ++next;
      ++length;
    }
    if (length < lead.length) {
      text += kReplacement;
    } else {
      AppendCodePoint(text, codePoint);
    }
    at = next;
    MarkUnits(unitBytes, text, first + start);
  }
  return text;
}

// A last odd byte is no whole unit and is dropped.
Text DecodeUtf16(std::string_view bytes, bool bigEndian, std::size_t first, UnitBytes* unitBytes) {
  Text text;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto high = static_cast<unsigned char>(bytes[bigEndian ? at : at + 1]);
    const auto low = static_cast<unsigned char>(bytes[bigEndian ? at + 1 : at]);
    text += static_cast<char16_t>(high << kBitsPerByte | low);
    MarkUnits(unitBytes, text, first + at);
  }
  return text;
}

Text DecodeAnsi(std::string_view bytes, UnitBytes* unitBytes) {
  Text text(bytes.size(), u'\0');
  std::transform(bytes.begin(), bytes.end(), text.begin(),
                 [](char byte) { return AnsiToUnicode(static_cast<unsigned char>(byte)); });
  if (unitBytes != nullptr) {
    unitBytes->resize(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) (*unitBytes)[at] = at;
  }
  return text;
}

std::string_view MarkOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return kUtf8Mark;
    case Encoding::Utf16LittleEndian:
      return kUtf16LittleEndianMark;
    case Encoding::Utf16BigEndian:
      return kUtf16BigEndianMark;
    case Encoding::Ansi:
      break;
  }
  return {};
}

// With `unitBytes`, also where each unit starts, and one more entry: where the text ends.
Text DecodeFile(std::string_view bytes, UnitBytes* unitBytes = nullptr) {
  const Encoding encoding = EncodingOf(bytes);
  const std::size_t first = MarkOf(encoding).size();
  const std::string_view body = bytes.substr(first);
  Text text;
  switch (encoding) {
    case Encoding::Utf8:
      text = DecodeUtf8(body, first, unitBytes);
      break;
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
      text = DecodeUtf16(body, encoding == Encoding::Utf16BigEndian, first, unitBytes);
      break;
    case Encoding::Ansi:
      text = DecodeAnsi(body, unitBytes);
      break;
  }
  // A last odd byte of UTF-16 is no unit: the text ends before it.
  const bool utf16 =
      encoding == Encoding::Utf16LittleEndian || encoding == Encoding::Utf16BigEndian;
  if (unitBytes != nullptr) unitBytes->push_back(utf16 ? first + 2 * text.size() : bytes.size());
  return text;
}

std::string EncodeAnsi(TextView text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const char16_t unit : text) bytes += UnicodeToAnsi(unit);
  return bytes;
}

constexpr char16_t kOneByteLimit = 0x80;
constexpr char16_t kTwoByteLimit = 0x800;
constexpr unsigned kTwoByteLead = 0xC0;
constexpr unsigned kThreeByteLead = 0xE0;
constexpr unsigned kFourByteLead = 0xF0;

char ContinuationByte(char32_t codePoint, int shift) {
  return static_cast<char>(kContinuationTag | ((codePoint >> shift) & kContinuationBits));
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= kHighSurrogateBase && unit < kLowSurrogateBase;
}

bool IsSurrogate(char16_t unit) {
  return unit >= kHighSurrogateBase && unit <= kLowSurrogateBase + kSurrogateBits;
}

// A surrogate without its partner has no UTF-8 form and becomes U+FFFD.
std::string EncodeUtf8(TextView text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t codePoint = text[at];
    const bool pair = IsHighSurrogate(text[at]) && at + 1 < text.size() &&
                      IsSurrogate(text[at + 1]) && !IsHighSurrogate(text[at + 1]);
    if (pair) {
      codePoint = kFirstSupplementary + ((codePoint - kHighSurrogateBase) << kSurrogateShift |
                                         (text[++at] - kLowSurrogateBase));
    } else if (IsSurrogate(text[at])) {
      codePoint = kReplacement;
    }
    if (codePoint < kOneByteLimit) {
      bytes += static_cast<char>(codePoint);
    } else if (codePoint < kTwoByteLimit) {
      bytes += static_cast<char>(kTwoByteLead | codePoint >> kContinuationShift);
      bytes += ContinuationByte(codePoint, 0);
    } else if (codePoint < kFirstSupplementary) {
      bytes += static_cast<char>(kThreeByteLead | codePoint >> (2 * kContinuationShift));
      bytes += ContinuationByte(codePoint, kContinuationShift);
      bytes += ContinuationByte(codePoint, 0);
    } else {
      bytes += static_cast<char>(kFourByteLead | codePoint >> (3 * kContinuationShift));
      bytes += ContinuationByte(codePoint, 2 * kContinuationShift);
      bytes += ContinuationByte(codePoint, kContinuationShift);
      bytes += ContinuationByte(codePoint, 0);
    }
  }
  return bytes;
}

std::string EncodeUtf16(TextView text, bool bigEndian) {
  std::string bytes;
  bytes.reserve(2 * text.size());
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> kBitsPerByte);
    const auto low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// ---- Parsing ----

// `origin` is the start of the decoded text, for the positions of values.
void ParseLine(TextView line, const char16_t* origin, int number, Sections& sections) {
  const TextView content = TrimBlank(line);
  if (content.empty()) return;
  const auto at = [origin](TextView part) {
    return static_cast<std::size_t>(part.data() - origin);
  };
  const std::size_t close = content.rfind(u']');
  if (content.front() == u'[' && close != TextView::npos) {
    sections.push_back({Text(UpToNul(TrimBlank(content.substr(1, close - 1)))), number, {}, false});
    return;
  }
  std::vector<KeyLine>& keys = sections.back().keys;
  const std::size_t equals = content.find(u'=');
  if (equals == TextView::npos) {
    const std::size_t end = at(content) + content.size();
    keys.push_back({number, Text(UpToNul(content)), std::nullopt, end, end, false});
    return;
  }
  const TextView value = Unquote(UpToNul(TrimBlank(content.substr(equals + 1))));
  keys.push_back({number, Text(UpToNul(TrimBlank(content.substr(0, equals)))), Text(value),
                  at(value), at(value) + value.size(), false});
}

bool IsLineEnd(char16_t unit) {
  return unit == u'\r' || unit == u'\n';
}

// One line of the decoded text: its content [begin, end) and the start of the next line.
struct LineSpan {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

// With `lines`, also where each line and its end sit in the text.
Sections Parse(TextView text, std::vector<LineSpan>* lines = nullptr) {
  Sections sections(1, Section{{}, 0, {}, false});
  int number = 1;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    ParseLine(text.substr(start, end - start), text.data(), number, sections);
    const bool crlf = end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n';
    const std::size_t next = end == text.size() ? end : end + (crlf ? 2 : 1);
    if (lines != nullptr) lines->push_back({start, end, next});
    if (end == text.size()) return sections;
    start = next;
    ++number;
  }
}

// ---- Lookup ----

// Only the first section of a name is searched, and in it only the first key of a name.
ParsedFile Indexed(Sections sections) {
  ParsedFile file{std::move(sections), {}, {}};
  for (std::size_t index = 0; index < file.sections.size(); ++index) {
    Section& section = file.sections[index];
    section.read = file.sectionRead.emplace(FoldedName(section.name), index).second;
    if (!section.read) continue;
    for (std::size_t key = 0; key < section.keys.size(); ++key) {
      section.keys[key].read =
          file.keyRead.emplace(KeyName{index, FoldedName(section.keys[key].key)}, key).second;
    }
  }
  return file;
}

// The code page gives one unit per byte, so an asked name folds as its bytes decode.
Text FoldedAsked(std::string_view asked) {
  return FoldedName(DecodeAnsi(TrimBlank(asked), nullptr));
}

struct Match {
  const Section* section;
  const KeyLine* keyLine;
};

std::optional<Match> FindKeyLine(const ParsedFile& file, std::string_view sectionName,
                                 std::string_view keyName) {
  const auto section = file.sectionRead.find(FoldedAsked(sectionName));
  if (section == file.sectionRead.end()) return std::nullopt;
  const Section& found = file.sections[section->second];
  const auto keyLine = file.keyRead.find(KeyName{section->second, FoldedAsked(keyName)});
  if (keyLine == file.keyRead.end()) return std::nullopt;
  return Match{&found, &found.keys[keyLine->second]};
}

ProfileEntry ToEntry(const Section& section, const KeyLine& keyLine) {
  ProfileEntry entry{
      keyLine.line, EncodeAnsi(section.name), EncodeAnsi(keyLine.key), {}, section.line};
  if (keyLine.value) entry.value = EncodeAnsi(*keyLine.value);
  return entry;
}

// Nothing when the file cannot be opened or read (a folder, for one).
std::optional<std::string> ReadFile(const char* fileName) {
  if (fileName == nullptr) return std::nullopt;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName, "rb"),
                                                             std::fclose);
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[kReadChunk];
  while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get())) {
    bytes.append(chunk, got);
  }
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return bytes;
}

int DigitValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}

unsigned BaseOfPrefix(char16_t letter) {
  constexpr unsigned kHex = 16, kOctal = 8, kBinary = 2;
  if (letter == u'x') return kHex;
  if (letter == u'o') return kOctal;
  if (letter == u'b') return kBinary;
  return 0;
}

std::uint32_t ParseInteger(TextView text) {
  constexpr unsigned kDecimal = 10;
  text = text.substr(0, kIntegerTextLimit);
  std::size_t at = 0;
  while (at < text.size() && text[at] <= u' ') ++at;
  const bool negative = at < text.size() && text[at] == u'-';
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) ++at;
  unsigned base = kDecimal;
  if (at + 1 < text.size() && text[at] == u'0' && BaseOfPrefix(text[at + 1]) != 0) {
    base = BaseOfPrefix(text[at + 1]);
    at += 2;
  }
  std::uint32_t number = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at]);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) break;
    number = number * base + static_cast<std::uint32_t>(digit);
  }
  return negative ? 0U - number : number;
}

// The value the named key answers with, if a reachable key line of that name has one.
std::optional<Text> ValueOf(const ParsedFile& file, const char* section, const char* key) {
  if (section == nullptr || key == nullptr) return std::nullopt;
  const std::optional<Match> match = FindKeyLine(file, section, key);
  if (!match) return std::nullopt;
  return match->keyLine->value;
}

std::string DefaultText(const char* defaultValue) {
  std::string_view text = defaultValue != nullptr ? defaultValue : "";
  while (text.size() > 1 && text.back() == ' ') text.remove_suffix(1);
  return std::string(Unquote(text));
}

}  // namespace

bool SameName(std::u16string_view stored, std::string_view asked) {
  return std::equal(
      stored.begin(), stored.end(), asked.begin(), asked.end(), [](char16_t unit, char byte) {
        return FoldedUnit(unit) == FoldedUnit(AnsiToUnicode(static_cast<unsigned char>(byte)));
      });
}

Profile::Profile(std::string_view fileBytes)
    : file_(std::make_unique<const ParsedFile>(Indexed(Parse(DecodeFile(fileBytes))))) {}
Profile::Profile(Profile&&) noexcept = default;
Profile& Profile::operator=(Profile&&) noexcept = default;
Profile::~Profile() = default;

std::vector<ProfileEntry> Profile::Entries() const {
  std::vector<ProfileEntry> entries;
  for (const Section& section : file_->sections) {
    for (const KeyLine& keyLine : section.keys) entries.push_back(ToEntry(section, keyLine));
  }
  return entries;
}

std::optional<ProfileEntry> Profile::Find(std::string_view section, std::string_view key) const {
  const std::optional<Match> match = FindKeyLine(*file_, section, key);
  if (!match) return std::nullopt;
  return ToEntry(*match->section, *match->keyLine);
}

std::uint32_t Profile::Int(const char* section, const char* key, std::int32_t defaultValue) const {
  const std::optional<Text> value = ValueOf(*file_, section, key);
  if (!value || value->empty()) return static_cast<std::uint32_t>(defaultValue);
  return ParseInteger(*value);
}

std::uint32_t Profile::String(const char* section, const char* key, const char* defaultValue,
                              char* buffer, std::uint32_t size) const {
  if (buffer == nullptr || size == 0) return 0;
  const std::optional<Text> value = ValueOf(*file_, section, key);
  const std::string answer = value ? EncodeAnsi(*value) : DefaultText(defaultValue);
  const std::size_t count = std::min<std::size_t>(answer.size(), size - 1);
  std::memcpy(buffer, answer.data(), count);
  buffer[count] = '\0';
  return static_cast<std::uint32_t>(count);
}

Encoding EncodingOf(std::string_view fileBytes) {
  if (fileBytes.starts_with(kUtf8Mark)) return Encoding::Utf8;
  if (fileBytes.starts_with(kUtf16LittleEndianMark)) return Encoding::Utf16LittleEndian;
  if (fileBytes.starts_with(kUtf16BigEndianMark)) return Encoding::Utf16BigEndian;
  return Encoding::Ansi;
}

std::string EncodeText(std::u16string_view text, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return EncodeUtf8(text);
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
      return EncodeUtf16(text, encoding == Encoding::Utf16BigEndian);
    case Encoding::Ansi:
      break;
  }
  return EncodeAnsi(text);
}

std::u16string DecodeUtf8Text(std::string_view bytes) {
  return DecodeUtf8(bytes, 0, nullptr);
}

std::u16string DecodeAnsiText(std::string_view bytes) {
  return DecodeAnsi(bytes, nullptr);
}

std::string AnsiToUtf8(std::string_view ansi) {
  return EncodeUtf8(DecodeAnsi(ansi, nullptr));
}

FileLayout LayOut(std::string_view fileBytes) {
  FileLayout layout;
  layout.encoding = EncodingOf(fileBytes);
  layout.text = DecodeFile(fileBytes, &layout.unitBytes);
  std::vector<LineSpan> spans;
  const ParsedFile file = Indexed(Parse(layout.text, &spans));
  const auto bytesOf = [&layout](std::size_t begin, std::size_t end) {
    return ByteRange{layout.unitBytes[begin], layout.unitBytes[end]};
  };
  for (const LineSpan& span : spans) {
    layout.lines.push_back({bytesOf(span.begin, span.end), bytesOf(span.end, span.next), span.begin,
                            span.end - span.begin});
  }
  for (std::size_t index = 0; index < file.sections.size(); ++index) {
    const Section& section = file.sections[index];
    layout.sections.push_back({section.line, section.name, section.read});
    for (const KeyLine& keyLine : section.keys) {
      layout.keys.push_back({keyLine.line, index, keyLine.key, keyLine.value, keyLine.read,
                             bytesOf(keyLine.valueBegin, keyLine.valueEnd)});
    }
  }
  return layout;
}

std::vector<ProfileEntry> ParseEntries(std::string_view fileBytes) {
  return Profile(fileBytes).Entries();
}

std::optional<ProfileEntry> FindEntry(std::string_view fileBytes, std::string_view section,
                                      std::string_view key) {
  return Profile(fileBytes).Find(section, key);
}

std::optional<std::string> ReadFileBytes(const char* fileName) {
  return ReadFile(fileName);
}

// A file that cannot be read answers as an empty one: every lookup gets its default.
std::uint32_t GetInt(const char* section, const char* key, std::int32_t defaultValue,
                     const char* fileName) {
  return Profile(ReadFile(fileName).value_or("")).Int(section, key, defaultValue);
}

std::uint32_t GetString(const char* section, const char* key, const char* defaultValue,
                        char* buffer, std::uint32_t size, const char* fileName) {
  return Profile(ReadFile(fileName).value_or("")).String(section, key, defaultValue, buffer, size);
}

}  // namespace private_profile
