// The preview page's edits of a settings file in its own bytes: a value set where the settings
// reader finds it, a line or a section added, typed text spliced in. Every file here is edited in
// each encoding the reader knows with its own line ends, and must come back with only the edited
// bytes different and the edit read back by the reader.
#include "preview/settings_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/private_profile.h"

namespace {

using private_profile::Encoding;

struct FileForm {
  const char* name;
  Encoding encoding;
  const char* lineEnd;
};

const FileForm kForms[] = {
    {"AnsiCrLf", Encoding::Ansi, "\r\n"},
    {"AnsiCrOnly", Encoding::Ansi, "\r"},
    {"Utf8Lf", Encoding::Utf8, "\n"},
    {"Utf16LittleEndianCrLf", Encoding::Utf16LittleEndian, "\r\n"},
    {"Utf16BigEndianLf", Encoding::Utf16BigEndian, "\n"},
};

// ASCII text with "\n" line ends as a file of that form, byte-order mark included.
std::string FileOf(const std::string& text, const FileForm& form) {
  std::string lines;
  for (const char character : text)
    lines += character == '\n' ? form.lineEnd : std::string(1, character);
  switch (form.encoding) {
    case Encoding::Ansi:
      return lines;
    case Encoding::Utf8:
      return "\xEF\xBB\xBF" + lines;
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
      break;
  }
  const bool big = form.encoding == Encoding::Utf16BigEndian;
  std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
  for (const char character : lines) {
    bytes += big ? std::string{'\0', character} : std::string{character, '\0'};
  }
  return bytes;
}

struct ValueEdit {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

const ValueEdit kValueEdits[] = {
    {"ValueReplaced", "[Nitro1]\nx1 = 0.62  \ny1=-2.45\n", "Nitro1", "x1", "0.87",
     "[Nitro1]\nx1 = 0.87  \ny1=-2.45\n"},
    {"NameInAnyCase", "[nitro1]\nX1=0.62\n", "Nitro1", "x1", "1", "[nitro1]\nX1=1\n"},
    {"QuotesKept", "[Nitro1]\nModel=\"Turismo\"\n", "Nitro1", "Model", "Cafe",
     "[Nitro1]\nModel=\"Cafe\"\n"},
    {"LineWithoutEquals", "[Nitro1]\nx1\ny1=2\n", "Nitro1", "x1", "3", "[Nitro1]\nx1=3\ny1=2\n"},
    // A line starting with ';' is a key line to the reader, not a note.
    {"KeyAddedAfterTheLastKeyLine", "[Nitro1]\nx1=1\n; note\n\n[Nitro2]\nx1=2\n", "Nitro1", "y1",
     "5", "[Nitro1]\nx1=1\n; note\ny1=5\n\n[Nitro2]\nx1=2\n"},
    {"KeyAddedToALastLineWithoutEnd", "[Nitro1]\nx1=1", "Nitro1", "y1", "5",
     "[Nitro1]\nx1=1\ny1=5"},
    {"SectionAdded", "[Defaults]\nNitroEnabled=1\n", "Nitro3", "x1", "0.5",
     "[Defaults]\nNitroEnabled=1\n[Nitro3]\nx1=0.5\n"},
    {"SectionAddedAfterALastLineWithoutEnd", "[Defaults]\nNitroEnabled=1", "Nitro3", "x1", "0.5",
     "[Defaults]\nNitroEnabled=1\n[Nitro3]\nx1=0.5\n"},
    // The reader reads only the first section of a name and the first key of a name in it.
    {"OnlyTheSectionTheReaderReads", "[Nitro1]\nx1=1\n[Nitro1]\nx1=2\n", "Nitro1", "x1", "9",
     "[Nitro1]\nx1=9\n[Nitro1]\nx1=2\n"},
    {"OnlyTheKeyTheReaderReads", "[Nitro1]\nx1=1\nx1=2\n", "Nitro1", "x1", "9",
     "[Nitro1]\nx1=9\nx1=2\n"},
    // A first line ending in CR: the added line ends as the line before it, never as a CR that
    // the blank line's LF after it would join into one CRLF.
    {"KeyAddedEndsAsTheLineBeforeIt", "[Nitro1]\rx1=1\n\n[Nitro2]\n", "Nitro1", "y1", "5",
     "[Nitro1]\rx1=1\ny1=5\n\n[Nitro2]\n"},
    {"SectionNamedToTheLastBracket", "[Nitro1] ] \nx1=1\n[Nitro1]\nx1=2\n", "Nitro1", "x1", "9",
     "[Nitro1] ] \nx1=1\n[Nitro1]\nx1=9\n"},
};

// A test of an edit in a file form is named by both: "EditName_FormName".
template <typename Edit>
std::string EditAndFormName(const testing::TestParamInfo<std::tuple<Edit, FileForm>>& test) {
  return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
}

class ValueEditTest : public testing::TestWithParam<std::tuple<ValueEdit, FileForm>> {};

TEST_P(ValueEditTest, ChangesTheValueOnlyAndTheReaderReadsIt) {
  const auto& [edit, form] = GetParam();
  const std::u16string value(edit.value, edit.value + std::char_traits<char>::length(edit.value));
  const std::string edited =
      preview::WithValue(FileOf(edit.before, form), edit.section, edit.key, value);
  EXPECT_EQ(edited, FileOf(edit.after, form));
  const auto read = private_profile::FindEntry(edited, edit.section, edit.key);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->value, edit.value);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, ValueEditTest,
                         testing::Combine(testing::ValuesIn(kValueEdits),
                                          testing::ValuesIn(kForms)),
                         EditAndFormName<ValueEdit>);

// Names are asked in the ANSI code page, as the reader is asked them: bytes 0x80 to 0x9F are
// characters such as the euro sign there, not control codes, whether the name is found or added.
TEST(ValueEditNames, AreAskedAndWrittenInTheAnsiCodePage) {
  const struct {
    const char* before;
    const char* section;
    const char* key;
    const char* after;
  } rows[] = {
      {"[\x80]\nk=1\n", "\x80", "k", "[\x80]\nk=2\n"},
      {"[\x9Cuvre]\n\x8A=1\n", "\x9CUVRE", "\x8A", "[\x9Cuvre]\n\x8A=2\n"},
      {"[A]\nk=1\n", "\x80", "\x9F", "[A]\nk=1\n[\x80]\n\x9F=2\n"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(preview::WithValue(row.before, row.section, row.key, u"2"), row.after) << row.before;
  }
}

class TextEditTest : public testing::TestWithParam<FileForm> {};

// The page shows the file with "\n" line ends and sends what changed in that text.
TEST_P(TextEditTest, TypedTextBecomesTheFilesOwnBytes) {
  const FileForm& form = GetParam();
  const std::string before = FileOf("[Nitro1]\nx1=1\n", form);
  const std::u16string shown = preview::EditedText(private_profile::LayOut(before));
  EXPECT_EQ(shown, u"[Nitro1]\nx1=1\n");
  // "1" at the end of the second line becomes "25" and a new line "y1=3".
  const std::size_t one = shown.rfind(u'1');
  EXPECT_EQ(preview::WithTextReplaced(before, one, one + 1, u"25\ny1=3"),
            FileOf("[Nitro1]\nx1=25\ny1=3\n", form));
  EXPECT_EQ(preview::WithTextReplaced(before, shown.size(), shown.size(), u"[Nitro2]"),
            FileOf("[Nitro1]\nx1=1\n[Nitro2]", form));
}

INSTANTIATE_TEST_SUITE_P(EveryForm, TextEditTest, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<FileForm>& test) {
                           return test.param.name;
                         });

// Text edits next to a lone CR or LF of a file with mixed line ends: the edited text's lines are
// the file's lines after the edit, never two line ends read as one CRLF.
struct LineEndEdit {
  const char* name;
  const char* before;      // raw bytes of each line end
  const char* typedAfter;  // the edit starts right after this text of the edited text
  std::size_t replaced;    // units of the edited text it replaces
  const char16_t* typed;
  const char* after;
};

const LineEndEdit kLineEndEdits[] = {
    // The file's line end is the first line's CR; the new line sits before a blank LF line.
    {"LineEndTypedBeforeAnLf", "[A]\rx=1\n\nb=2\n", "[A]\nx=1\n", 0, u"\n", "[A]\rx=1\n\n\nb=2\n"},
    {"LineTypedBeforeAnLf", "[A]\rx=1\n\nb=2\n", "[A]\nx=1\n", 0, u"y=3\n",
     "[A]\rx=1\ny=3\n\nb=2\n"},
    // The file's line end is LF; the new line follows a lone CR.
    {"LineEndTypedAfterACr", "[A]\nx=1\rb=2\n", "[A]\nx=1\n", 0, u"\n", "[A]\nx=1\r\rb=2\n"},
    // A line's text deleted between a lone CR and an LF: the line stays, empty.
    {"LineEmptiedBetweenACrAndAnLf", "[A]\nx=1\ry\nb=2\n", "[A]\nx=1\n", 1, u"",
     "[A]\nx=1\r\n\nb=2\n"},
};

// Each encoding with "\r" and "\n" kept as written.
const FileForm kEncodings[] = {
    {"Ansi", Encoding::Ansi, "\n"},
    {"Utf8", Encoding::Utf8, "\n"},
    {"Utf16LittleEndian", Encoding::Utf16LittleEndian, "\n"},
    {"Utf16BigEndian", Encoding::Utf16BigEndian, "\n"},
};

class LineEndEditTest : public testing::TestWithParam<std::tuple<LineEndEdit, FileForm>> {};

TEST_P(LineEndEditTest, KeepsTheLinesOfTheEditedText) {
  const auto& [edit, form] = GetParam();
  const std::string before = FileOf(edit.before, form);
  const std::u16string shown = preview::EditedText(private_profile::LayOut(before));
  const std::size_t from = std::char_traits<char>::length(edit.typedAfter);
  const std::string edited =
      preview::WithTextReplaced(before, from, from + edit.replaced, edit.typed);
  EXPECT_EQ(edited, FileOf(edit.after, form));
  std::u16string expected = shown;
  expected.replace(from, edit.replaced, edit.typed);
  EXPECT_EQ(preview::EditedText(private_profile::LayOut(edited)), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryEncoding, LineEndEditTest,
                         testing::Combine(testing::ValuesIn(kLineEndEdits),
                                          testing::ValuesIn(kEncodings)),
                         EditAndFormName<LineEndEdit>);

TEST(SettingsEditTest, AnsiValuesTakeThePlatformsBytes) {
  const std::string edited =
      preview::WithValue("[Nitro1]\r\nModel=x\r\n", "Nitro1", "Model", u"Caf\u00e9");
  EXPECT_EQ(edited, "[Nitro1]\r\nModel=Caf\xE9\r\n");
}

// Positions counted past characters of two, three and four bytes, the last a surrogate pair in
// UTF-16, still land on the value: typed over, or set by key.
TEST(SettingsEditTest, EditsAfterWideCharactersLandOnTheirValue) {
  const std::u16string before = u"; Caf\u00e9 \u6f22 \U0001F600\n[Nitro1]\nModel=\u6f22\nx1=1\n";
  const std::u16string after = u"; Caf\u00e9 \u6f22 \U0001F600\n[Nitro1]\nModel=\u6f22\nx1=25\n";
  const std::pair<Encoding, std::string> forms[] = {{Encoding::Utf8, "\xEF\xBB\xBF"},
                                                    {Encoding::Utf16LittleEndian, "\xFF\xFE"},
                                                    {Encoding::Utf16BigEndian, "\xFE\xFF"}};
  for (const auto& [encoding, mark] : forms) {
    const std::string file = mark + private_profile::EncodeText(before, encoding);
    const std::string expected = mark + private_profile::EncodeText(after, encoding);
    const std::u16string shown = preview::EditedText(private_profile::LayOut(file));
    ASSERT_EQ(shown, before);
    const std::size_t one = shown.rfind(u'1');
    EXPECT_EQ(preview::WithTextReplaced(file, one, one + 1, u"25"), expected);
    EXPECT_EQ(preview::WithValue(file, "Nitro1", "x1", u"25"), expected);
  }
}

TEST(SettingsEditTest, SectionFileKeepsTheMarkAndTheSectionsBytes) {
  const FileForm& utf16 = kForms[3];
  const std::string file = FileOf("[Defaults]\nA=1\n[Nitro2]\nx1=1\n\n\n[Nitro3]\nx1=2\n", utf16);
  EXPECT_EQ(preview::SectionFile(file, "nitro2"), FileOf("[Nitro2]\nx1=1\n", utf16));
  EXPECT_EQ(preview::SectionFile(file, "Nitro3"), FileOf("[Nitro3]\nx1=2\n", utf16));
  EXPECT_EQ(preview::SectionFile(file, "Nitro4"), "");
}

TEST(SettingsEditTest, ALineEndInAValueIsRefused) {
  EXPECT_THROW(preview::WithValue("[Nitro1]\n", "Nitro1", "x1", u"1\n[Defaults]"),
               std::invalid_argument);
}

// The bytes of the value that the reader reaches for `key` of `section`, as the reader lays the
// file out; none when it reaches no such key, where setting it may only insert bytes.
std::optional<private_profile::ByteRange> ValueReached(std::string_view bytes,
                                                       std::u16string_view section,
                                                       std::u16string_view key) {
  const auto same = [](std::u16string_view a, std::u16string_view b) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
  };
  const private_profile::FileLayout layout = private_profile::LayOut(bytes);
  for (std::size_t index = 0; index < layout.sections.size(); ++index) {
    const private_profile::SectionLayout& each = layout.sections[index];
    if (!each.read || each.line == 0 || !same(each.name, section)) continue;
    for (const private_profile::KeyLayout& entry : layout.keys) {
      if (entry.section == index && entry.read && same(entry.key, key)) return entry.valueBytes;
    }
  }
  return std::nullopt;
}

// Whether `edited` is `original` with only the bytes of `replaceable` replaced, or, without it,
// with only bytes inserted at one place: every other byte kept, in its order.
::testing::AssertionResult OnlyTheValueChanged(
    std::string_view original, std::string_view edited,
    const std::optional<private_profile::ByteRange>& replaceable) {
  if (replaceable) {
    const std::string_view before = original.substr(0, replaceable->begin);
    const std::string_view after = original.substr(replaceable->end);
    if (edited.size() >= before.size() + after.size() && edited.starts_with(before) &&
        edited.ends_with(after)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "bytes outside the value's [" << replaceable->begin
                                         << ", " << replaceable->end << ") changed";
  }
  const auto kept = std::ranges::mismatch(original, edited);
  const std::size_t prefix = static_cast<std::size_t>(kept.in1 - original.begin());
  const std::size_t room = std::min(original.size(), edited.size()) - prefix;
  std::size_t suffix = 0;
  while (suffix < room &&
         original[original.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
    ++suffix;
  if (prefix + suffix == original.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the edit should only insert, but byte " << prefix
                                       << " of " << original.size() << " changed";
}

// Whatever the bytes (broken UTF-8, a lone UTF-16 byte, NULs, stray CRs, quotes), an empty edit
// keeps them all, and a value set is read back with every byte outside the value it replaces
// kept. Every other file holds the edit's section and key among those bytes, so that a value is
// replaced as often as one is added.
TEST(SettingsEditTest, HostileBytesStayAsTheyWere) {
  std::mt19937 random(23);
  const auto hostile = [&random] {
    const std::string pieces[] = {"[",  "]",  "=",       "\r",   "\n",   std::string(1, '\0'),
                                  "a",  "N",  " ",       "\xC3", "\xA9", "\xFF",
                                  "\"", "x1", "[Nitro7]"};
    std::string bytes;
    const int length = static_cast<int>(random() % 32);
    for (int at = 0; at < length; ++at) bytes += pieces[random() % std::size(pieces)];
    return bytes;
  };
  const std::string starts[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  for (int round = 0; round < 200; ++round) {
    std::string bytes = starts[round % 4] + hostile();
    if (round / 4 % 2 == 1) bytes += "\n[Nitro7]\n" + hostile() + "\nx1=" + hostile();
    const std::u16string shown = preview::EditedText(private_profile::LayOut(bytes));
    const std::size_t middle = shown.size() / 2;
    EXPECT_EQ(preview::WithTextReplaced(bytes, middle, middle, u""), bytes) << round;
    const std::string edited = preview::WithValue(bytes, "Nitro7", "x1", u"0.5");
    EXPECT_TRUE(OnlyTheValueChanged(bytes, edited, ValueReached(bytes, u"Nitro7", u"x1"))) << round;
    const auto read = private_profile::FindEntry(edited, "Nitro7", "x1");
    ASSERT_TRUE(read.has_value()) << round;
    EXPECT_EQ(read->value, "0.5") << round;
  }
}

}  // namespace
