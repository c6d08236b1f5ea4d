// The checker's PE reader on the shipped plug-in and on broken copies of it: cut short anywhere,
// headers with absurd counts, tables that point outside the file. Each broken copy must give a
// plain description of what is wrong (the sanitizer tree would catch any read outside the bytes);
// a broken resource tree costs only the version.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tools/nitro-check/pe_image.h"

namespace {

using checker::MemoryBytes;
using checker::PeReading;

std::string Plugin() {
  std::ifstream in(PLUGIN_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

PeReading Read(const std::string& bytes) {
  MemoryBytes source(bytes);
  return checker::ReadPeImage(source);
}

std::uint32_t Dword(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int index = 3; index >= 0; --index) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + index]);
  }
  return value;
}

void Put(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int index = 0; index < width; ++index)
    bytes[at + index] = static_cast<char>(value >> (8 * index));
}

// Where the plug-in's headers keep what the cases change.
std::size_t FileHeader(const std::string& bytes) {
  return Dword(bytes, 0x3C) + 4;
}
std::size_t Directory(const std::string& bytes, int index) {
  constexpr std::size_t kOptionalHeader = 20;
  constexpr std::size_t kDirectories = 96;
  return FileHeader(bytes) + kOptionalHeader + kDirectories + index * 8;
}

TEST(PeImage, ReadsTheShippedPlugin) {
  const PeReading reading = Read(Plugin());
  ASSERT_TRUE(reading.image) << reading.problem;
  EXPECT_EQ(reading.image->machine, checker::Machine::X86);
  EXPECT_TRUE(reading.image->library);
  ASSERT_TRUE(reading.image->version);
  EXPECT_EQ(reading.image->version->String("ProductName"), "Nitro");
  EXPECT_EQ(reading.image->version->String("InternalName"), "nitro");
}

struct BrokenCase {
  const char* name;
  std::function<void(std::string&)> breakIt;
  const char* problem;  // a part of the description
};

const BrokenCase kBrokenCases[] = {
    {"empty", [](std::string& bytes) { bytes.clear(); }, "empty"},
    {"text file", [](std::string& bytes) { bytes = "[Defaults]\r\nNitroEnable=120\r\n"; },
     "does not start with MZ"},
    {"only the signature", [](std::string& bytes) { bytes.resize(2); }, "inside its headers"},
    {"only the MS-DOS header", [](std::string& bytes) { bytes.resize(64); }, "inside its headers"},
    {"new header beyond the file", [](std::string& bytes) { Put(bytes, 0x3C, 0xFFFFFFF0, 4); },
     "inside its headers"},
    {"MS-DOS program", [](std::string& bytes) { bytes[FileHeader(bytes) - 4] = 'X'; },
     "no PE header"},
    {"65535 sections", [](std::string& bytes) { Put(bytes, FileHeader(bytes) + 2, 0xFFFF, 2); },
     "65535 sections"},
    {"no optional header", [](std::string& bytes) { Put(bytes, FileHeader(bytes) + 16, 0, 2); },
     "optional header"},
    {"cut in half", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }, "cut short"},
    {"import table outside the file",
     [](std::string& bytes) { Put(bytes, Directory(bytes, 1), 0x7FFFFFF0, 4); },
     "import table lies outside"},
    {"export table outside the file",
     [](std::string& bytes) { Put(bytes, Directory(bytes, 0), 0xFFFFFFFF, 4); },
     "export table lies outside"},
};

TEST(PeImage, BrokenFilesAreDescribed) {
  const std::string plugin = Plugin();
  for (const BrokenCase& broken : kBrokenCases) {
    std::string bytes = plugin;
    broken.breakIt(bytes);
    const PeReading reading = Read(bytes);
    EXPECT_FALSE(reading.image) << broken.name;
    EXPECT_NE(reading.problem.find(broken.problem), std::string::npos)
        << broken.name << ": " << reading.problem;
  }
}

TEST(PeImage, ABrokenResourceTreeCostsOnlyTheVersion) {
  std::string bytes = Plugin();
  Put(bytes, Directory(bytes, 2), 0x7FFFFFF0, 4);
  const PeReading reading = Read(bytes);
  ASSERT_TRUE(reading.image) << reading.problem;
  EXPECT_FALSE(reading.image->version);
  EXPECT_FALSE(reading.image->imports.empty());
}

// Cut at every length up to the end of the headers and at steps through the rest: the reader
// gives an image only for the whole file.
TEST(PeImage, EveryCutIsFound) {
  const std::string plugin = Plugin();
  constexpr std::size_t kHeaderBytes = 1024;
  constexpr std::size_t kStep = 509;
  for (std::size_t size = 0; size < plugin.size(); size += size < kHeaderBytes ? 1 : kStep) {
    const PeReading reading = Read(plugin.substr(0, size));
    EXPECT_FALSE(reading.image) << "cut at " << size;
    EXPECT_FALSE(reading.problem.empty()) << "cut at " << size;
  }
}

}  // namespace
