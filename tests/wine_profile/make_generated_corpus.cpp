// Writes the corpus files too large or too regular to keep in the repository, each with the
// query list that reads it: lines of megabytes, thousands of sections, every byte as blank space
// or name or value, and every UTF-16 unit in a UTF-8 file (to pin the code-page conversion).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kManySections = 5000;
constexpr std::size_t kLongLine = 100000;
constexpr std::size_t kGiantLine = 3000000;
// Names from 32767 characters up make the platform's functions fail (under Wine they crash), so
// the longest name compared stays below that.
constexpr std::size_t kLongName = 30000;
constexpr char32_t kFirstNonAscii = 0x80;
constexpr char32_t kLastUnit = 0xFFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kUnitsPerKey = 64;
constexpr int kLastByte = 0xFF;

std::string Hex(unsigned number, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, number);
  return text;
}

std::string Utf8(char32_t unit) {
  std::string bytes;
  if (unit < 0x800) {
    bytes += static_cast<char>(0xC0 | unit >> 6);
  } else {
    bytes += static_cast<char>(0xE0 | unit >> 12);
    bytes += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
  }
  bytes += static_cast<char>(0x80 | (unit & 0x3F));
  return bytes;
}

std::string Query(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& size) {
  return "str\t./" + file + "\t" + section + "\t" + key + "\tdefault\t" + size + "\n";
}

void WriteHugeLines(std::ofstream& ini, std::ofstream& queries) {
  ini << "[Huge]\nshort=1\nlong=" << std::string(kLongLine, 'a')
      << "z\ngiant=" << std::string(kGiantLine, 'b') << "\nafter=2\n["
      << std::string(kLongName, 'S') << "]\ninside=3\n";
  for (const char* key : {"short", "long", "giant", "after"}) {
    for (const char* size : {"8", "80", "200000"})
      queries << Query("huge_lines.ini", "Huge", key, size);
  }
  queries << Query("huge_lines.ini", std::string(kLongName, 'S'), "inside", "8");
  queries << "int\t./huge_lines.ini\tHuge\tlong\t-1\n";
}

void WriteManySections(std::ofstream& ini, std::ofstream& queries) {
  for (int index = 0; index < kManySections; ++index) {
    ini << "[Section" << index << "]\nkey=" << index << "\n";
  }
  ini << "[Section0]\nkey=repeated\nonly=repeated\n";
  for (const char* section :
       {"Section0", "SECTION1", "Section2500", "Section4999", "Section5000"}) {
    queries << "int\t./many_sections.ini\t" << section << "\tkey\t-1\n";
  }
  queries << Query("many_sections.ini", "Section0", "only", "80");
}

// Each byte but CR and LF around a key, its value, and a section name, and in queries around
// the names: shows which bytes count as blank space and that all others survive as they are.
void WriteEveryByte(std::ofstream& ini, std::ofstream& queries) {
  for (int byte = 1; byte <= kLastByte; ++byte) {
    if (byte == '\r' || byte == '\n') continue;
    const std::string wrap(1, static_cast<char>(byte));
    const std::string hex = Hex(static_cast<unsigned>(byte), 2);
    ini << "[" << wrap << "S" << hex << wrap << "]\n"
        << wrap << "k" << hex << wrap << "=" << wrap << "v" << wrap << "\n"
        << "plain=" << wrap << "v" << wrap << "\n";
    const std::string escaped = "\\x" + hex;
    queries << Query("every_byte.ini", "S" + hex, "k" + hex, "8")
            << Query("every_byte.ini", escaped + "S" + hex + escaped, "plain", "8")
            << Query("every_byte.ini", "S" + hex, escaped + "plain" + escaped, "8");
  }
}

// Runs of UTF-16 units from U+0080 to U+FFFF, surrogates left out, in a UTF-8 file.
void WriteEveryUnit(std::ofstream& ini, std::ofstream& queries) {
  ini << "\xEF\xBB\xBF[Units]\n";
  for (char32_t first = kFirstNonAscii; first <= kLastUnit; first += kUnitsPerKey) {
    if (first >= kFirstSurrogate && first <= kLastSurrogate) continue;
    // Appended: GCC 12 at -O3 reports a false -Wrestrict for a literal followed by a temporary.
    std::string key = "u";
    key += Hex(static_cast<unsigned>(first), 4);
    ini << key << "=<";
    for (char32_t unit = first; unit < first + kUnitsPerKey; ++unit) ini << Utf8(unit);
    ini << ">\n";
    queries << Query("every_unit.ini", "Units", key, "80");
  }
}

bool Generate(const std::string& folder, const std::string& name,
              void (*write)(std::ofstream&, std::ofstream&), std::ofstream& queries) {
  std::ofstream ini(folder + "/" + name, std::ios::binary);
  write(ini, queries);
  return static_cast<bool>(ini);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FOLDER\n";
    return EXIT_FAILURE;
  }
  const std::string folder = argv[1];
  std::ofstream queries(folder + "/generated.queries", std::ios::binary);
  const bool written = Generate(folder, "huge_lines.ini", WriteHugeLines, queries) &&
                       Generate(folder, "many_sections.ini", WriteManySections, queries) &&
                       Generate(folder, "every_byte.ini", WriteEveryByte, queries) &&
                       Generate(folder, "every_unit.ini", WriteEveryUnit, queries);
  if (!written || !queries) {
    std::cerr << "cannot write the generated corpus in " << folder << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
