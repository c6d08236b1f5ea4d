// A bounded reader of Windows executable images (PE files), for the checker's look at a game's
// folder: what machine and kind of image a file is, the libraries and names it imports, the names
// it exports, and its version resource. It reads files that nobody checked, so every offset and
// size is held against the file, every count is capped, and whatever is wrong with a file comes
// back as a plain description, never as a crash or a read outside the file. It reads the headers
// and only the sections that hold the tables it needs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace checker {

// Where the reader takes its bytes from: a file on disk, or bytes in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Fills `into` from `offset`; the reader asks only for bytes inside Size(). False on a read
  // error.
  virtual bool Read(std::uint64_t offset, std::size_t size, char* into) = 0;
};

class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::size_t size, char* into) override;

 private:
  std::string_view bytes_;
};

// None when the file cannot be opened.
std::unique_ptr<ByteSource> OpenFileBytes(const std::filesystem::path& path);

// The bytes [offset, offset + size) of the source; none when they lie outside it or cannot be read.
std::optional<std::string> ReadBytes(ByteSource& source, std::uint64_t offset, std::size_t size);

// Little-endian numbers at `at`, from bytes the caller knows to hold them.
std::uint16_t Word(std::string_view bytes, std::size_t at);
std::uint32_t Dword(std::string_view bytes, std::size_t at);

enum class Machine { X86, X64, Arm64, Other };

struct Section {
  std::string name;
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
  std::uint32_t characteristics = 0;

  // Initialised data that the program keeps once loaded: not code, resources, relocations or
  // debugging information.
  bool HoldsProgramData() const;
};

struct ImportedLibrary {
  std::string name;
  std::vector<std::string> functions;  // by name; an import by ordinal shows as "#" and the number
};

struct VersionInfo {
  std::array<std::uint16_t, 4> fileVersion{};
  std::vector<std::pair<std::string, std::string>> strings;  // the string table, in UTF-8

  // The value of a string such as "ProductName"; empty when the table has none.
  std::string String(std::string_view key) const;
};

struct PeImage {
  std::uint16_t machineCode = 0;
  Machine machine = Machine::Other;
  bool library = false;  // a DLL rather than a program
  std::vector<Section> sections;
  std::vector<ImportedLibrary> imports;
  std::vector<std::string> exports;  // the exported names
  std::optional<VersionInfo> version;
};

// Either the image, or what is wrong with the file ("it ends inside its headers").
struct PeReading {
  std::optional<PeImage> image;
  std::string problem;
};

PeReading ReadPeImage(ByteSource& source);

// "32-bit x86", "64-bit x64", "64-bit ARM" or the machine's number.
std::string MachineName(const PeImage& image);

}  // namespace checker
