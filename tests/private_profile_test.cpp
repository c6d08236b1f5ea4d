// The settings reader behind the stand-in private-profile functions, on its own: which line of
// a file answers a lookup, how values and integers read, the buffer contract, the encodings, and
// hostile files. The answers pinned here are the platform's own under Wine (the differential test
// in tests/wine_profile compares the two directly).
#include "standin/private_profile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using private_profile::FindEntry;
using private_profile::ParseEntries;
using private_profile::ProfileEntry;

using namespace std::string_literals;

// Works for a case struct that has a `name` member, here LookupCase and StringCase. GoogleTest
// takes the result as the last part of the test's name, so names must be unique within one
// instantiation and hold only letters, digits or underscores.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

// ---- Which line answers a lookup ----

struct LookupCase {
  const char* name;
  std::string file;
  std::string section;
  std::string key;
  // Counted from 1 over the whole file, with headers and blank lines included.
  int line;  // 0: no line answers, the default applies
  // An empty optional stands for a key line without an equals sign, which differs from "" for
  // `key=`. It is not compared when `line` is 0.
  std::optional<std::string> value;
};

class LookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(LookupTest, AnswersFromTheFirstReachableLine) {
  const LookupCase& c = GetParam();
  const std::optional<ProfileEntry> entry = FindEntry(c.file, c.section, c.key);
  if (c.line == 0) {
    // The streamed message is evaluated only when the expectation fails, that is when an entry
    // exists, so the dereference does not touch an empty optional.
    EXPECT_FALSE(entry) << "line " << entry->line;
    return;
  }
  // ASSERT leaves the test on failure; with EXPECT the next lines would dereference an empty
  // optional.
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->line, c.line);
  EXPECT_EQ(entry->value, c.value);
}

// The expected line numbers in the Sample cases count through this text, so a line added in the
// middle shifts the cases after it. The fourth line is split into two literals because the `b` of
// "blank" would otherwise be read as a further hex digit of `\x0B`.
const std::string kSample =
    "loose=before any section\n"  // 1
    "[Main]\n"                    // 2
    "  spaced key  =  spaced value  \n"
    "\tTabbed\x1A=\x0B"
    "blank bytes\x0C\n"
    "empty=\n"  // 5
    "a==b\n"
    "bare\n"
    "bare=shadowed\n"
    "dup=first\n"
    "DUP=second\n"  // 10
    ";note=a key, not a comment\n"
    "[main]\n"
    "later=the repeated section is never read\n"
    "[]\n"
    "hidden=shadowed by the unnamed section\n"  // 15
    "[Last]] trailing text\n"
    "k=1\n"
    "[Open\n"
    "m=still in Last]\n";

INSTANTIATE_TEST_SUITE_P(
    Sample, LookupTest,
    testing::Values(
        LookupCase{"BeforeAnySection", kSample, "", "loose", 1, "before any section"},
        LookupCase{"TrimmedNames", kSample, "Main", "spaced key", 3, "spaced value"},
        LookupCase{"QueryTrimmed", kSample, " \tMain\r\n", " spaced key ", 3, "spaced value"},
        LookupCase{"BlankBytes", kSample, "Main", "tabbed", 4, "blank bytes"},
        LookupCase{"EmptyValue", kSample, "Main", "empty", 5, ""},
        LookupCase{"SplitAtFirstEquals", kSample, "Main", "a", 6, "=b"},
        LookupCase{"LineWithoutEquals", kSample, "Main", "bare", 7, std::nullopt},
        LookupCase{"FirstKeyWins", kSample, "main", "Dup", 9, "first"},
        LookupCase{"NoCommentLines", kSample, "Main", ";note", 11, "a key, not a comment"},
        LookupCase{"RepeatedSectionUnread", kSample, "Main", "later", 0, std::nullopt},
        LookupCase{"EmptySectionShadowed", kSample, "", "hidden", 0, std::nullopt},
        LookupCase{"NameUpToLastBracket", kSample, "Last]", "k", 17, "1"},
        LookupCase{"FirstBracketIsNotTheEnd", kSample, "Last", "k", 0, std::nullopt},
        LookupCase{"UnclosedBracketIsAKey", kSample, "Last]", "m", 19, "still in Last]"},
        LookupCase{"MissingSection", kSample, "Other", "k", 0, std::nullopt},
        LookupCase{"MissingKey", kSample, "Main", "other", 0, std::nullopt}),
    CaseName<LookupCase>);

INSTANTIATE_TEST_SUITE_P(
    Values, LookupTest,
    testing::Values(
        LookupCase{"DoubleQuotes", "[S]\nk= \"a b\" \n", "S", "k", 2, "a b"},
        LookupCase{"SingleQuotes", "[S]\nk='a b'\n", "S", "k", 2, "a b"},
        LookupCase{"MixedQuotesKept", "[S]\nk=\"a'\n", "S", "k", 2, "\"a'"},
        LookupCase{"LoneQuoteKept", "[S]\nk=\"\n", "S", "k", 2, "\""},
        LookupCase{"OnePairOnly", "[S]\nk=\"\"x\"\"\n", "S", "k", 2, "\"x\""},
        LookupCase{"NulEndsValue", "[S]\nk=ab\0cd\n"s, "S", "k", 2, "ab"},
        LookupCase{"NulBeforeClosingQuote", "[S]\nk=\"b\0\"\n"s, "S", "k", 2, "\"b"},
        LookupCase{"NulEndsKey", "[S]\nk\0junk=v\n"s, "S", "k", 2, "v"},
        LookupCase{"NulInHeaderKeepsLastBracket", "[V]\0[W]\nv=1\n"s, "V]", "v", 2, "1"},
        LookupCase{"CaseFoldsAsciiOnly", "[\xC9t\xE9]\nk=1\n", "\xE9t\xE9", "k", 0, std::nullopt},
        LookupCase{"AnsiNamesMatchExactly", "[\xC9t\xE9]\nk=1\n", "\xC9T\xE9", "k", 2, "1"},
        LookupCase{"LoneCarriageReturnEndsLine", "[S]\ra=1\rb=2", "S", "b", 3, "2"},
        LookupCase{"CrLfIsOneLineEnd", "[S]\r\n\r\nb=2\r\n", "S", "b", 3, "2"},
        LookupCase{"NoFinalNewline", "[S]\nk=last", "S", "k", 2, "last"}),
    CaseName<LookupCase>);

// Text in a UTF-8 or UTF-16 file is answered in the ANSI code page, with look-alikes.
INSTANTIATE_TEST_SUITE_P(
    Encodings, LookupTest,
    testing::Values(
        LookupCase{"Utf8Latin", "\xEF\xBB\xBF[S]\nk=caf\xC3\xA9 \xE2\x82\xAC\n", "S", "k", 2,
                   "caf\xE9 \x80"},
        LookupCase{"Utf8BestFit", "\xEF\xBB\xBF[S]\nk=\xC4\x80 \xE2\x88\x9E \xE4\xB8\xAD\n", "S",
                   "k", 2, "A 8 ?"},
        LookupCase{"Utf8Supplementary", "\xEF\xBB\xBF[S]\nk=\xF0\x9F\x98\x80\n", "S", "k", 2, "??"},
        LookupCase{"Utf8BrokenSequences",
                   "\xEF\xBB\xBF[S]\nk=\x80|\xC0\x80|\xE2\x82|\xE0\x80\x80|\xE0\xA0"
                   "A\n",
                   "S", "k", 2, "?|??|?|??|?A"},
        LookupCase{"Utf8NameMatchesAnsiQuery", "\xEF\xBB\xBF[\xC3\xA9]\nk=1\n", "\xE9", "k", 2,
                   "1"},
        LookupCase{"LookAlikeNameNeverMatches", "\xEF\xBB\xBF[\xC4\x80]\nk=1\n", "A", "k", 0,
                   std::nullopt},
        LookupCase{"LookAlikeEqualsSplitsNothing", "\xEF\xBB\xBF[S]\nk\xE2\x89\xA1v\n", "S", "k", 0,
                   std::nullopt},
        LookupCase{"Utf16LittleEndian", "\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0\x01\x01\n\0!"s, "S", "k",
                   2,
                   "\xE9"
                   "a"},
        LookupCase{"Utf16BigEndian", "\xFE\xFF\0[\0S\0]\0\n\0k\0=\0v"s, "S", "k", 2, "v"},
        LookupCase{"Utf16WithoutMarkIsAnsi", "[\0S\0]\0\n\0k\0=\0v\0"s, "S", "k", 0, std::nullopt}),
    CaseName<LookupCase>);

TEST(ParseEntriesTest, ListsEveryKeyLineInFileOrderWithItsSectionAndItsHeader) {
  const std::string text = "a=1\r\n[One]\r\nb\rc = \"3\" \n\n[]\nd=4";
  const std::vector<ProfileEntry> expected = {{1, "", "a", "1", 0},
                                              {3, "One", "b", std::nullopt, 2},
                                              {4, "One", "c", "3", 2},
                                              {7, "", "d", "4", 6}};
  EXPECT_EQ(ParseEntries(text), expected);
}

// The byte 0x1A counts as blank, so a line holding nothing else is not a bare key. A lone byte
// order mark is no text either, and headers without keys yield nothing.
TEST(ParseEntriesTest, EmptyAndBlankFilesHaveNoEntries) {
  EXPECT_TRUE(ParseEntries("").empty());
  EXPECT_TRUE(ParseEntries("\n \t\r\n\x1A\n").empty());
  EXPECT_TRUE(ParseEntries("\xEF\xBB\xBF").empty());
  EXPECT_TRUE(ParseEntries("[A]\n[B]\n").empty());
}

// ---- The functions, on real files ----

class ProfileFileTest : public testing::Test {
 protected:
  // The temporary stream is closed at the end of the statement, so the bytes are on disk before
  // the next read. Opening it replaces the earlier content, and binary mode keeps line ends as
  // given.
  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::uint32_t Int(const char* section, const char* key, std::int32_t defaultValue = -7) {
    return private_profile::GetInt(section, key, defaultValue, path_.c_str());
  }
  // The answer and its count; the buffer has guard bytes that must stay untouched.
  std::pair<std::string, std::uint32_t> String(const char* section, const char* key,
                                               const char* defaultValue, std::uint32_t size) {
    constexpr std::size_t kGuard = 8;
    constexpr char kUntouched = '\x7F';
    std::vector<char> buffer(size + kGuard, kUntouched);
    const std::uint32_t count =
        private_profile::GetString(section, key, defaultValue, buffer.data(), size, path_.c_str());
    // The function is told `size`, not the real length of the buffer, so a write beyond its limit
    // lands in the guard bytes and shows here instead of corrupting memory.
    for (std::size_t at = size; at < buffer.size(); ++at) {
      EXPECT_EQ(buffer[at], kUntouched) << "written past the buffer at " << at;
    }
    // With size 0 there is no room even for the terminator; buffer[0] is then a guard byte and the
    // checks below would not apply.
    if (size == 0) return {"", count};
    // The count leaves out the terminator, so it is at most size - 1, also when the text was cut.
    EXPECT_LT(count, size);
    EXPECT_EQ(buffer[count], '\0');
    return {std::string(buffer.data(), count), count};
  }

  // One path serves the whole fixture, so a test that reads it must call Write first or it may see
  // what another test left.
  const std::string path_ = testing::TempDir() + "private_profile_test.ini";
};

// Has no name because the values hold characters a test name cannot; GoogleTest numbers these
// cases instead.
struct IntCase {
  const char* value;
  std::uint32_t expected;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class IntegerTest : public ProfileFileTest, public testing::WithParamInterface<IntCase> {};

TEST_P(IntegerTest, ReadsAsThePlatformDoes) {
  // The value goes into the file as it stands, so trimming and quote removal happen before the
  // number is read.
  Write("[N]\nv="s + GetParam().value + "\n");
  EXPECT_EQ(Int("N", "v"), GetParam().expected) << "value " << GetParam().value;
}

// Must equal the default argument of Int, seen as unsigned: 4294967289.
constexpr std::uint32_t kDefault = static_cast<std::uint32_t>(-7);

// An empty value gives the default, but one that is present without digits gives 0: `""` loses its
// quotes and is empty, while `" "` keeps a blank and reads as 0. One sign is accepted, prefixes
// are lower case only, and a leading 0 does not mean octal. Too large numbers wrap modulo 2^32:
// 99999999999999 - 23283 * 4294967296 = 276447231.
INSTANTIATE_TEST_SUITE_P(
    Forms, IntegerTest,
    testing::Values(IntCase{"12", 12}, IntCase{"-12", static_cast<std::uint32_t>(-12)},
                    IntCase{"+12", 12}, IntCase{"12abc", 12}, IntCase{"12.7", 12},
                    IntCase{"1e3", 1}, IntCase{"abc", 0}, IntCase{"", kDefault},
                    IntCase{"\"\"", kDefault}, IntCase{"\" \"", 0}, IntCase{"\"\t42\"", 42},
                    IntCase{"-", 0}, IntCase{"- 5", 0}, IntCase{"+-5", 0}, IntCase{"0x1F", 31},
                    IntCase{"0X1F", 0}, IntCase{"0xG", 0},
                    IntCase{"-0x10", static_cast<std::uint32_t>(-16)}, IntCase{"0o17", 15},
                    IntCase{"010", 10}, IntCase{"0b102", 2}, IntCase{"2147483648", 2147483648U},
                    IntCase{"4294967296", 0}, IntCase{"99999999999999", 276447231},
                    IntCase{"-2147483649", 2147483647},
                    // Only the first 29 characters are read.
                    IntCase{"00000000000000000000000000042", 42},
                    IntCase{"000000000000000000000000000042", 4}));

// Covers the four ways to have no value: no equals sign, nothing after it, no such key, no such
// section. The 250 shows that the caller's own default comes back.
TEST_F(ProfileFileTest, IntegerFallsBackToTheDefaultWithoutAValue) {
  Write("[S]\nbare\nempty=\n");
  EXPECT_EQ(Int("S", "bare"), kDefault);
  EXPECT_EQ(Int("S", "empty"), kDefault);
  EXPECT_EQ(Int("S", "missing", 250), 250U);
  EXPECT_EQ(Int("Other", "bare", 250), 250U);
}

struct StringCase {
  const char* name;
  const char* key;  // in the file "[S]\nvalue=abcdefghij\n"
  // May be null, which reads as an empty default.
  const char* defaultValue;
  std::uint32_t size;
  const char* expected;
};

class StringTest : public ProfileFileTest, public testing::WithParamInterface<StringCase> {};

// The count must be the length of the text really copied, not of the full value: size 8 gives
// "abcdefg" and 7.
TEST_P(StringTest, CopiesWithinTheBuffer) {
  const StringCase& c = GetParam();
  Write("[S]\nvalue=abcdefghij\n");
  const auto [text, count] = String("S", c.key, c.defaultValue, c.size);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(count, std::string(c.expected).size());
}

// The value has 10 characters, so 11 is the smallest size that holds it whole. A default is
// treated differently from a value in the file: only trailing spaces go, leading spaces and tabs
// stay, and a default of nothing but spaces keeps one. Quotes come off after that trimming, as
// `"Turismo" ` shows.
INSTANTIATE_TEST_SUITE_P(
    Buffers, StringTest,
    testing::Values(StringCase{"Fits", "value", "d", 80, "abcdefghij"},
                    StringCase{"ExactFit", "value", "d", 11, "abcdefghij"},
                    StringCase{"CutToSizeLessOne", "value", "d", 8, "abcdefg"},
                    StringCase{"SizeOneGivesEmpty", "value", "d", 1, ""},
                    StringCase{"SizeZeroWritesNothing", "value", "d", 0, ""},
                    StringCase{"DefaultCut", "missing", "0123456789", 8, "0123456"},
                    StringCase{"DefaultTrailingSpaces", "missing", "  d  ", 80, "  d"},
                    StringCase{"DefaultAllSpacesKeepsOne", "missing", "   ", 80, " "},
                    StringCase{"DefaultUnquoted", "missing", "\"Turismo\" ", 80, "Turismo"},
                    StringCase{"DefaultNull", "missing", nullptr, 80, ""},
                    StringCase{"DefaultTabKept", "missing", "d\t", 80, "d\t"}),
    CaseName<StringCase>);

TEST_F(ProfileFileTest, UnreadableFilesAnswerTheDefault) {
  const std::string folder = testing::TempDir();
  // A missing file, no file name, and a folder in place of a file. The pointers borrow from
  // `folder`, which must outlive the loop.
  const char* const names[] = {"/nonexistent/nitro.ini", nullptr, folder.c_str()};
  for (const char* name : names) {
    char buffer[8];
    EXPECT_EQ(private_profile::GetString("S", "k", "dflt", buffer, sizeof buffer, name), 4U);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(private_profile::GetInt("S", "k", 250, name), 250U);
  }
}

TEST_F(ProfileFileTest, NullNamesAndBufferAreSafe) {
  Write("[S]\nk=1\n");
  char buffer[8];
  // A null section or key gives the default, here "d" with count 1. A null buffer gives count 0
  // even though the size passed is not 0.
  EXPECT_EQ(private_profile::GetString(nullptr, "k", "d", buffer, sizeof buffer, path_.c_str()),
            1U);
  EXPECT_STREQ(buffer, "d");
  EXPECT_EQ(private_profile::GetString("S", nullptr, "d", buffer, sizeof buffer, path_.c_str()),
            1U);
  EXPECT_EQ(private_profile::GetString("S", "k", "d", nullptr, sizeof buffer, path_.c_str()), 0U);
  EXPECT_EQ(Int(nullptr, "k"), kDefault);
}

// The path is the same for both reads, so a result cached by file name would fail the second
// expectation.
TEST_F(ProfileFileTest, ReadsTheFileAfreshOnEveryCall) {
  Write("[S]\nk=1\n");
  EXPECT_EQ(Int("S", "k"), 1U);
  Write("[S]\nk=2\n");
  EXPECT_EQ(Int("S", "k"), 2U);
}

// ---- Hostile files ----

TEST_F(ProfileFileTest, HugeLinesAndManySections) {
  constexpr std::size_t kHugeLine = 2'000'000;
  constexpr int kSections = 10'000;
  // Both a value and a section name are two million characters long, so a fixed limit on either
  // would show in the lookups below.
  std::string text = "[Huge]\nlong=" + std::string(kHugeLine, 'x') + "\n[" +
                     std::string(kHugeLine, 'S') + "]\nk=1\n";
  for (int index = 0; index < kSections; ++index) {
    text += "[Section" + std::to_string(index) + "]\nkey=" + std::to_string(index) + "\n";
  }
  Write(text);
  EXPECT_EQ(String("Huge", "long", "d", 8).first, "xxxxxxx");
  // One byte more than the value and its terminator need, so nothing is cut and the count is the
  // full length.
  EXPECT_EQ(String("Huge", "long", "d", kHugeLine + 2).second, kHugeLine);
  EXPECT_EQ(Int(std::string(kHugeLine, 'S').c_str(), "k"), 1U);
  // The last section in the file, reached only after passing the others.
  EXPECT_EQ(Int("Section9999", "key"), 9999U);
}

// The expectations about the buffer are those inside String; the texts it returns are ignored, as
// random files have no known answer.
TEST_F(ProfileFileTest, RandomBytesNeverBreakTheBufferContract) {
  constexpr int kFiles = 200;
  constexpr std::size_t kMaxLength = 400;
  // Bytes drawn mostly from the characters the parser reacts to.
  const std::string alphabet = "[]=\"'\r\n \t\x1A\0ab\x80\xC3\xE2\xEF\xBB\xBF\xFF\xFE"s;
  // The fixed seed gives the same files on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int file = 0; file < kFiles; ++file) {
    // Lengths run from 0 to 399, so an empty file is possible.
    std::string bytes(random() % kMaxLength, '\0');
    for (char& byte : bytes) {
      byte = random() % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
    }
    Write(bytes);
    // Size 1 has room for the terminator alone and 2 for one character; 8 just holds "Turismo" and
    // its terminator.
    for (const std::uint32_t size : {1U, 2U, 8U, 80U}) {
      String("a", "a", "Turismo", size);
      String("", "", "Turismo", size);
    }
    Int("a", "a");
    // Asks for names the file really contains, which the fixed queries above would seldom hit. The
    // answer may come from an earlier line with the same names, so only the buffer is checked.
    for (const ProfileEntry& entry : ParseEntries(bytes)) {
      EXPECT_GE(entry.line, 1);
      String(entry.section.c_str(), entry.key.c_str(), "d", 8);
    }
  }
}

}  // namespace
