// Runs query lists against the answer functions of one side and prints one answer line per
// query: the query as written, then the integer, or the string result with the text up to its
// terminator, where the terminator is, and whether anything was written past the buffer.
#include "profile_queries.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each line of a list is split at its tabs, unescaped into optional fields and turned into one
// call of AnswerInt or AnswerString, and the result is written beside the query. A line that
// cannot be understood is answered with kBadQuery, and the lines after it still run, but the
// program then ends with a failure code. For strings the answer function gets a buffer that is
// longer than the size it is told, and the extra bytes show whether it wrote too far.
constexpr std::size_t kGuardBytes = 16;
constexpr unsigned char kUnwrittenByte = 0xCC;
constexpr std::size_t kIntFieldCount = 5;
constexpr std::size_t kStringFieldCount = 6;
constexpr int kHexBase = 16;
constexpr const char* kBadQuery = "BAD QUERY";

using Field = std::optional<std::string>;  // empty optional: a null pointer

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

Field Unescape(const std::string& field) {
  if (field == "\\N") return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash that ends the field has nothing to escape and stands for itself.
    if (field[i] != '\\' || i + 1 == field.size()) {
      text += field[i];
      continue;
    }
    const char code = field[++i];
    if (code == 't') {
      text += '\t';
    } else if (code == 'r') {
      text += '\r';
    } else if (code == 'n') {
      text += '\n';
    } else if (code == 'x' && i + 2 < field.size()) {
      // Both digits must be there: "\x41" gives "A", while "\x4" falls to the last branch and
      // gives "x4". Digits that are not hexadecimal make stoi throw, which Ask turns into a bad
      // query.
      text += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, kHexBase));
      i += 2;
    } else {
      text += code;
    }
  }
  return text;
}

const char* Pointer(const Field& field) {
  return field ? field->c_str() : nullptr;
}

std::string Escape(const char* bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= ' ' && byte <= '~' && byte != '\\' && byte != '"') {
      text += static_cast<char>(byte);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

std::string AskString(const std::vector<Field>& fields) {
  const auto size = static_cast<std::uint32_t>(std::stoul(*fields[5]));
  // Text area and guard get the same fill, so any other value found past `size` was put there by
  // the answer function.
  std::vector<char> buffer(size + kGuardBytes, static_cast<char>(kUnwrittenByte));
  const std::uint32_t count =
      AnswerString(Pointer(fields[2]), Pointer(fields[3]), Pointer(fields[4]), buffer.data(), size,
                   Pointer(fields[1]));
  // The search stops at `size`, so a result without a terminator prints as end=none and no guard
  // byte gets into the text.
  std::size_t end = 0;
  while (end < size && buffer[end] != '\0') ++end;
  bool overrun = false;
  for (std::size_t i = size; i < buffer.size(); ++i) {
    overrun |= static_cast<unsigned char>(buffer[i]) != kUnwrittenByte;
  }
  std::ostringstream answer;
  answer << count << " \"" << Escape(buffer.data(), end)
         << "\" end=" << (end < size ? std::to_string(end) : "none") << (overrun ? " OVERRUN" : "");
  return answer.str();
}

std::string AskInt(const std::vector<Field>& fields) {
  const auto defaultValue = static_cast<std::int32_t>(std::stol(*fields[4]));
  // The answer is unsigned: a default of -1 that comes back is printed as 4294967295.
  return std::to_string(
      AnswerInt(Pointer(fields[2]), Pointer(fields[3]), defaultValue, Pointer(fields[1])));
}

std::string AskChecked(const std::string& line) {
  // SplitTabs adds what follows the last tab even when that is empty, so raw[0] exists for every
  // line.
  const std::vector<std::string> raw = SplitTabs(line);
  std::vector<Field> fields;
  for (const std::string& field : raw) fields.push_back(Unescape(field));
  if (raw[0] == "int" && raw.size() == kIntFieldCount) return AskInt(fields);
  if (raw[0] == "str" && raw.size() == kStringFieldCount) return AskString(fields);
  return kBadQuery;
}

std::string Ask(const std::string& line) {
  try {
    return AskChecked(line);
  } catch (const std::exception&) {  // a number field that is no number
    return kBadQuery;
  }
}

bool RunList(const char* path, std::ostream& answers) {
  std::ifstream queries(path, std::ios::binary);
  if (!queries) {
    std::cerr << "cannot read " << path << "\n";
    return false;
  }
  bool allUnderstood = true;
  for (std::string line; std::getline(queries, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::string answer = Ask(line);
    // A bad query lowers the result without ending the loop.
    allUnderstood &= answer != kBadQuery;
    answers << line << "\t-> " << answer << "\n";
  }
  return allUnderstood;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: " << argv[0] << " ANSWER-FILE QUERY-LIST...\n";
    return EXIT_FAILURE;
  }
  // Binary, so both sides end their lines alike.
  std::ofstream answers(argv[1], std::ios::binary);
  bool allRan = true;
  for (int list = 2; list < argc; ++list) allRan &= RunList(argv[list], answers);
  // The stream counts as false after a failed open or write, so a lost answer file is a failure
  // too.
  return allRan && answers ? EXIT_SUCCESS : EXIT_FAILURE;
}
