// Reads a PE image's headers, import and export tables and version resource, holding every
// offset, size and count against the file. Tables are read through the sections that hold them,
// each section's bytes read once and only when a table lies in it.
#include "tools/nitro-check/pe_image.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "standin/private_profile.h"

namespace checker {
namespace {

// The headers' layout.
constexpr std::size_t kDosHeaderSize = 64;
// The four bytes here are the last of the 64-byte DOS header (0x3C + 4 = 64), so a header read
// whole is sure to hold them.
constexpr std::size_t kNewHeaderPointer = 0x3C;
constexpr std::size_t kSignatureAndFileHeaderSize = 24;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kPe32DirectoryCount = 92;  // where the optional header keeps them
// Both positions are those of a four-byte count, with the directories right behind it: they start
// at byte 96 of a 32-bit optional header and at byte 112 of a 64-bit one.
constexpr std::size_t kPe32PlusDirectoryCount = 108;
constexpr std::uint16_t kLibraryFlag = 0x2000;
constexpr std::uint32_t kInitialisedData = 0x40;
constexpr std::uint32_t kDiscardable = 0x02000000;  // relocations, debugging information

// Machines.
constexpr std::uint16_t kI386 = 0x14C;
constexpr std::uint16_t kAmd64 = 0x8664;
constexpr std::uint16_t kArm64 = 0xAA64;

// Data directories.
constexpr std::size_t kExportDirectory = 0;
constexpr std::size_t kImportDirectory = 1;
constexpr std::size_t kResourceDirectory = 2;
constexpr std::size_t kDirectoryEntrySize = 8;

// The Windows loader takes at most 96 sections; the other caps lie far above what any real
// library holds and keep a hostile file from making the reader work or allocate without end.
constexpr std::size_t kMaxSections = 96;
constexpr std::size_t kMaxImportedLibraries = 1024;
// Applied twice: to the names imported from all libraries together, and on its own to the count
// that the export table claims.
constexpr std::size_t kMaxNames = 65536;
constexpr std::size_t kMaxNameLength = 4096;
constexpr std::size_t kMaxResourceEntries = 4096;

constexpr std::size_t kImportDescriptorSize = 20;
constexpr std::size_t kExportDirectorySize = 40;
constexpr std::uint32_t kVersionResourceType = 16;
// Two tables share this bit: in a 32-bit import entry it marks an import by ordinal, in the
// resource tree an offset that leads to a further directory.
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::size_t kResourceDataEntrySize = 16;
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// The upper half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
std::uint64_t Qword(std::string_view bytes, std::size_t at) {
  return Dword(bytes, at) | static_cast<std::uint64_t>(Dword(bytes, at + 4)) << 32;
}

// A failure inside the reader, carried up as the description of what is wrong.
struct Broken {
  std::string problem;
};

// Digits come out lowest first, so each goes in at the front: 0x14C yields C, 4, 1 and ends as
// "0x14C". The loop tests at its end so that zero still gives "0x0".
std::string Hex(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "0x" + text;
}

std::string ReadExactly(ByteSource& source, std::uint64_t offset, std::size_t size,
                        const std::string& what) {
  // Written as a subtraction because offset + size could wrap round; the first test keeps that
  // subtraction from going below zero.
  if (offset > source.Size() || size > source.Size() - offset) {
    throw Broken{"the file ends (at byte " + std::to_string(source.Size()) + ") inside " + what};
  }
  std::optional<std::string> bytes = ReadBytes(source, offset, size);
  // ReadBytes makes the same range test, which has passed by now, so an empty result here means a
  // read error.
  if (!bytes) throw Broken{"the file cannot be read"};
  return std::move(*bytes);
}

// Sixteen-bit text, as the version resource holds it, in UTF-8. A lone surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view units) {
  return private_profile::EncodeText(units, private_profile::Encoding::Utf8);
}

// An rva of 0 stands for a table the image does not have; ReadImports, ReadExports and ReadVersion
// each test for it first.
struct Directory {
  std::uint32_t rva = 0;
  std::uint32_t size = 0;
};

// The image as it will be mapped: addresses (RVAs) lead to the bytes of the section that holds
// them, each section's bytes read from the file the first time a table lies in it.
class MappedImage {
 public:
  // Keeps references, not copies: the source and the section list must outlive this object, and
  // the list must not change while addresses are looked up.
  MappedImage(ByteSource& source, const std::vector<Section>& sections)
      : source_(source), sections_(sections) {}

  // The `size` bytes at `rva`, all inside one section's bytes in the file.
  std::string_view At(std::uint32_t rva, std::size_t size, const char* what) {
    // Takes the first section whose bytes in the file cover the address. It goes by rawSize, so an
    // address that would exist only in memory, past the section's bytes in the file, is not found.
    for (std::size_t index = 0; index < sections_.size(); ++index) {
      const Section& section = sections_[index];
      if (rva < section.virtualAddress || rva - section.virtualAddress >= section.rawSize) {
        continue;
      }
      const std::size_t start = rva - section.virtualAddress;
      // A table may not run over the end of its section. With a section at 0x1000 of 0x200 bytes,
      // 20 bytes asked for at 0x11F0 start at 0x1F0, where 16 are left, so the request throws.
      if (size > section.rawSize - start) break;
      return std::string_view(SectionBytes(index)).substr(start, size);
    }
    throw Broken{std::string(what) + " lies outside the file's sections (at " + Hex(rva) + ")"};
  }

  // The zero-terminated text at `rva`.
  std::string TextAt(std::uint32_t rva, const char* what) {
    // Asking for one byte proves that the address lies in a section; the view is then stretched
    // from there to the section's end. RestOfSection picks its section by the same test as At, so
    // both speak of the same one.
    const std::string_view first = At(rva, 1, what);
    const std::string_view rest(first.data(), RestOfSection(rva));
    const std::size_t end = rest.find('\0');
    // A name of exactly kMaxNameLength characters still passes; a longer one is reported like one
    // without a closing zero.
    if (end == std::string_view::npos || end > kMaxNameLength) {
      throw Broken{std::string(what) + " at " + Hex(rva) + " has no end"};
    }
    return std::string(rest.substr(0, end));
  }

 private:
  const std::string& SectionBytes(std::size_t index) {
    auto found = bytes_.find(index);
    // ReadExactly runs before the entry is stored, so a failed read throws and leaves nothing
    // half-filled in the map.
    if (found == bytes_.end()) {
      const Section& section = sections_[index];
      found = bytes_
                  .emplace(index, ReadExactly(source_, section.rawOffset, section.rawSize,
                                              "section " + section.name))
                  .first;
    }
    return found->second;
  }

  std::size_t RestOfSection(std::uint32_t rva) const {
    for (const Section& section : sections_) {
      if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize) {
        return section.rawSize - (rva - section.virtualAddress);
      }
    }
    return 0;
  }

  ByteSource& source_;
  const std::vector<Section>& sections_;
  // Views from At point into these strings. A map never moves its elements when others are added,
  // so a view stays valid while later lookups load further sections; a container that relocates
  // its strings would break that.
  std::map<std::size_t, std::string> bytes_;
};

// What ReadHeaders gathers. The image is only part filled at this stage: ReadPeImage adds the
// imports, exports and version through the directories kept here.
struct Headers {
  PeImage image;
  bool wideThunks = false;  // 64-bit images hold 8-byte import entries
  std::array<Directory, 3> directories{};
};

Machine MachineOf(std::uint16_t code) {
  switch (code) {
    case kI386:
      return Machine::X86;
    case kAmd64:
      return Machine::X64;
    case kArm64:
      return Machine::Arm64;
    default:
      return Machine::Other;
  }
}

std::vector<Section> ReadSections(std::string_view table, std::size_t count,
                                  std::uint64_t fileSize) {
  std::vector<Section> sections;
  for (std::size_t index = 0; index < count; ++index) {
    const std::string_view header = table.substr(index * kSectionHeaderSize, kSectionHeaderSize);
    Section section;
    // A name shorter than eight bytes is padded with zeros and cut at the first. A full eight-byte
    // name has no zero: find then gives npos and substr keeps all eight.
    section.name = std::string(header.substr(0, 8).substr(0, header.substr(0, 8).find('\0')));
    section.virtualAddress = Dword(header, 12);
    section.rawSize = Dword(header, 16);
    section.rawOffset = Dword(header, 20);
    section.characteristics = Dword(header, 36);
    // A section with no bytes in the file is let through whatever its offset says, since nothing
    // will be read from it.
    if (section.rawSize > 0 &&
        (section.rawOffset > fileSize || section.rawSize > fileSize - section.rawOffset)) {
      throw Broken{"the file is cut short: section " + section.name + " runs to byte " +
                   std::to_string(std::uint64_t{section.rawOffset} + section.rawSize) +
                   ", past its end at byte " + std::to_string(fileSize)};
    }
    sections.push_back(section);
  }
  return sections;
}

Headers ReadHeaders(ByteSource& source) {
  if (source.Size() == 0) throw Broken{"the file is empty"};
  // The size asked for is cut to the file's own, so a short file gets as far as the MZ test: ten
  // bytes of plain text are reported as no Windows program, not as a file that ends early.
  const std::string dos =
      ReadExactly(source, 0, std::min<std::uint64_t>(kDosHeaderSize, source.Size()), "");
  if (dos.size() < 2 || dos[0] != 'M' || dos[1] != 'Z') {
    throw Broken{"it is not a Windows program or library (it does not start with MZ)"};
  }
  if (dos.size() < kDosHeaderSize) {
    throw Broken{"the file ends (at byte " + std::to_string(dos.size()) + ") inside its headers"};
  }
  const std::uint32_t newHeader = Dword(dos, kNewHeaderPointer);
  const std::string fileHeader =
      ReadExactly(source, newHeader, kSignatureAndFileHeaderSize, "its headers");
  // The length is given because a string built from the bare literal would stop at its first zero
  // and hold just "PE".
  if (fileHeader.compare(0, 4, std::string("PE\0\0", 4)) != 0) {
    throw Broken{"it is an MS-DOS program, not a Windows one (no PE header)"};
  }
  Headers headers;
  PeImage& image = headers.image;
  // Offsets into fileHeader count from the signature, so the machine, the first field after those
  // four bytes, is at 4.
  image.machineCode = Word(fileHeader, 4);
  image.machine = MachineOf(image.machineCode);
  image.library = (Word(fileHeader, 22) & kLibraryFlag) != 0;
  const std::size_t sectionCount = Word(fileHeader, 6);
  const std::size_t optionalSize = Word(fileHeader, 20);
  if (sectionCount > kMaxSections) {
    throw Broken{"it claims " + std::to_string(sectionCount) + " sections; Windows loads at most " +
                 std::to_string(kMaxSections)};
  }
  // The optional header and the section table lie back to back and are read in one piece. With the
  // section count already capped, that is at most 65535 + 96 * 40 = 69375 bytes.
  const std::string optional =
      ReadExactly(source, std::uint64_t{newHeader} + kSignatureAndFileHeaderSize,
                  optionalSize + sectionCount * kSectionHeaderSize, "its headers");
  const std::uint16_t magic = optionalSize >= 2 ? Word(optional, 0) : 0;
  if (magic != kPe32Magic && magic != kPe32PlusMagic) {
    throw Broken{"its optional header is missing or of an unknown kind"};
  }
  headers.wideThunks = magic == kPe32PlusMagic;
  const std::size_t countAt = headers.wideThunks ? kPe32PlusDirectoryCount : kPe32DirectoryCount;
  const std::size_t directoriesAt = countAt + 4;
  if (optionalSize < directoriesAt) throw Broken{"its optional header is cut short"};
  // The directories that fit in the optional header, whatever count it claims: a 32-bit header of
  // 224 bytes has room for (224 - 96) / 8 = 16. The smaller of the two numbers is used.
  const std::size_t available = (optionalSize - directoriesAt) / kDirectoryEntrySize;
  const std::size_t directoryCount = std::min<std::size_t>(Dword(optional, countAt), available);
  // Directories past the count keep their zeros and so read as absent.
  for (std::size_t index = 0; index < headers.directories.size() && index < directoryCount;
       ++index) {
    headers.directories[index] = {Dword(optional, directoriesAt + index * kDirectoryEntrySize),
                                  Dword(optional, directoriesAt + index * kDirectoryEntrySize + 4)};
  }
  image.sections =
      ReadSections(std::string_view(optional).substr(optionalSize), sectionCount, source.Size());
  return headers;
}

// The top bit of an entry marks an import by ordinal, whose number is the low sixteen bits:
// 0x80000011 in a 32-bit image gives "#17". Otherwise the entry is the address of a two-byte hint
// with the name behind it.
std::string ImportName(MappedImage& mapped, std::uint64_t entry, bool wide) {
  const std::uint64_t ordinalFlag = wide ? std::uint64_t{1} << 63 : kHighBit;
  if (entry & ordinalFlag) return "#" + std::to_string(entry & 0xFFFF);
  constexpr std::uint32_t kHintSize = 2;
  return mapped.TextAt(static_cast<std::uint32_t>(entry) + kHintSize, "an imported name");
}

std::vector<ImportedLibrary> ReadImports(MappedImage& mapped, const Headers& headers) {
  std::vector<ImportedLibrary> libraries;
  const Directory directory = headers.directories[kImportDirectory];
  if (directory.rva == 0) return libraries;
  const std::size_t entrySize = headers.wideThunks ? 8 : 4;
  std::size_t names = 0;
  // The table has no count. It ends at a descriptor whose name and address list are both zero; one
  // without such an end runs out of its section, where At throws, or into the cap on libraries.
  for (std::uint32_t at = directory.rva;; at += kImportDescriptorSize) {
    const std::string_view descriptor = mapped.At(at, kImportDescriptorSize, "the import table");
    const std::uint32_t lookup = Dword(descriptor, 0);
    const std::uint32_t nameRva = Dword(descriptor, 12);
    const std::uint32_t addresses = Dword(descriptor, 16);
    if (nameRva == 0 && addresses == 0) break;
    if (libraries.size() == kMaxImportedLibraries) {
      throw Broken{"its import table lists more than " + std::to_string(kMaxImportedLibraries) +
                   " libraries"};
    }
    ImportedLibrary library{mapped.TextAt(nameRva, "an imported library's name"), {}};
    // The lookup list is preferred. When a library has none, the address list serves, since in the
    // file, before loading, it holds the same kind of entries. Either one ends at a zero entry.
    for (std::uint32_t entryAt = lookup != 0 ? lookup : addresses;; entryAt += entrySize) {
      const std::string_view entry = mapped.At(entryAt, entrySize, "an import list");
      const std::uint64_t value = headers.wideThunks ? Qword(entry, 0) : Dword(entry, 0);
      if (value == 0) break;
      // The counter runs on across libraries, so many libraries with short lists reach the cap
      // just as one long list does.
      if (++names > kMaxNames) {
        throw Broken{"it imports more than " + std::to_string(kMaxNames) + " names"};
      }
      library.functions.push_back(ImportName(mapped, value, headers.wideThunks));
    }
    libraries.push_back(std::move(library));
  }
  return libraries;
}

// Lists exports that have a name; one exported by ordinal alone does not appear. The count is held
// against the cap before it sizes the table of name addresses.
std::vector<std::string> ReadExports(MappedImage& mapped, const Headers& headers) {
  std::vector<std::string> names;
  const Directory directory = headers.directories[kExportDirectory];
  if (directory.rva == 0) return names;
  const std::string_view table = mapped.At(directory.rva, kExportDirectorySize, "the export table");
  const std::uint32_t count = Dword(table, 24);
  if (count > kMaxNames) {
    throw Broken{"its export table claims " + std::to_string(count) + " names"};
  }
  // This view is still in use while TextAt may load other sections, which the map in MappedImage
  // allows.
  const std::string_view pointers =
      mapped.At(Dword(table, 32), std::size_t{count} * 4, "the export table's names");
  for (std::uint32_t index = 0; index < count; ++index) {
    names.push_back(mapped.TextAt(Dword(pointers, index * 4), "an exported name"));
  }
  return names;
}

// The version resource: the root of the resource tree, its entry for the version type, the first
// name under it and the first language under that.
class ResourceTree {
 public:
  ResourceTree(MappedImage& mapped, Directory directory) : mapped_(mapped), root_(directory) {}

  // Follows type, name and language in turn and gives the version resource's bytes, or none when a
  // level lacks the entry or is of the wrong kind. An address outside the sections throws Broken,
  // which ReadVersion catches.
  std::optional<std::string_view> VersionData() {
    // Each level but the last leads to a directory, whose offset has the high bit set.
    std::optional<std::uint32_t> level = Entry(0, kVersionResourceType);
    for (int depth = 0; depth < 2; ++depth) {
      if (!level || !(*level & kHighBit)) return std::nullopt;
      level = Entry(*level & ~kHighBit, {});
    }
    // After the language level the offset must lead to a data entry, not to another directory, so
    // here the high bit must be clear.
    if (!level || (*level & kHighBit)) return std::nullopt;
    const std::string_view data =
        mapped_.At(root_.rva + *level, kResourceDataEntrySize, "a resource entry");
    // Unlike the offsets inside the tree, a data entry holds an address counted from the image's
    // start, so the root is not added.
    return mapped_.At(Dword(data, 0), Dword(data, 4), "the version resource");
  }

 private:
  // The data offset of the entry with `id` (the first entry when none is asked) in the directory
  // at `offset` from the tree's root.
  std::optional<std::uint32_t> Entry(std::uint32_t offset, std::optional<std::uint32_t> id) {
    const std::string_view header = mapped_.At(root_.rva + offset, 16, "the resource tree");
    // Entries with a name and entries with a number are counted apart but stored in one run, so
    // the two counts are added.
    const std::size_t count = std::size_t{Word(header, 12)} + Word(header, 14);
    if (count > kMaxResourceEntries) throw Broken{"its resource tree is absurdly large"};
    const std::string_view entries =
        mapped_.At(root_.rva + offset + 16, count * 8, "the resource tree");
    for (std::size_t index = 0; index < count; ++index) {
      if (!id || Dword(entries, index * 8) == *id) return Dword(entries, index * 8 + 4);
    }
    return std::nullopt;
  }

  MappedImage& mapped_;
  Directory root_;
};

// One block of a version resource: a length, a value length, a type, a sixteen-bit key, then the
// value and the child blocks, each aligned to four bytes.
struct VersionBlock {
  std::string key;
  std::string_view value;     // binary value: its bytes; text value: from its start to the end
  std::string_view children;  // the child blocks
  std::size_t length = 0;     // the whole block, aligned
};

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. Offsets are taken from a block's
// own start.
std::size_t Aligned(std::size_t offset) {
  return (offset + 3) & ~std::size_t{3};
}

std::u16string UnitsUntilZero(std::string_view bytes) {
  std::u16string units;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const char16_t unit = Word(bytes, at);
    if (unit == 0) break;
    units += unit;
  }
  return units;
}

std::optional<VersionBlock> ParseBlock(std::string_view bytes) {
  constexpr std::size_t kBlockHeader = 6;
  if (bytes.size() < kBlockHeader) return std::nullopt;
  const std::size_t length = Word(bytes, 0);
  const std::size_t valueLength = Word(bytes, 2);
  const bool text = Word(bytes, 4) == 1;
  // A length below the header's size is refused. Without that test, zero padding would parse as a
  // block and ForEachBlock would never move on.
  if (length < kBlockHeader || length > bytes.size()) return std::nullopt;
  const std::string_view block = bytes.substr(0, length);
  const std::u16string key = UnitsUntilZero(block.substr(kBlockHeader));
  // The key's closing zero counts too: "VS_VERSION_INFO" has 15 characters, so 6 + 16 * 2 = 38,
  // and the value starts at 40.
  const std::size_t valueAt = Aligned(kBlockHeader + (key.size() + 1) * 2);
  if (valueAt > block.size()) return std::nullopt;
  // The last block may lack its padding, so the aligned length is cut to the bytes there are;
  // ForEachBlock removes that many and must not go past the end.
  VersionBlock parsed{Utf8(key), {}, {}, std::min(Aligned(length), bytes.size())};
  // A text value's length counts sixteen-bit units, though some writers count bytes.
  const std::size_t valueBytes =
      std::min(text ? valueLength * 2 : valueLength, block.size() - valueAt);
  // Where a writer counted bytes, the doubled length reaches beyond the value, but it stops at the
  // block's end, and ParseVersion cuts the text at its first zero.
  parsed.value = block.substr(valueAt, valueBytes);
  parsed.children = block.substr(std::min(Aligned(valueAt + valueBytes), block.size()));
  return parsed;
}

// Calls `visit` for each child block in `bytes`, in order, until one does not parse.
template <typename Visit>
void ForEachBlock(std::string_view bytes, Visit visit) {
  while (const std::optional<VersionBlock> block = ParseBlock(bytes)) {
    visit(*block);
    bytes.remove_prefix(block->length);
  }
}

std::optional<VersionInfo> ParseVersion(std::string_view data) {
  const std::optional<VersionBlock> root = ParseBlock(data);
  constexpr std::size_t kFixedInfoSize = 52;
  if (!root || root->key != "VS_VERSION_INFO" || root->value.size() < kFixedInfoSize ||
      Dword(root->value, 0) != kFixedFileInfoSignature) {
    return std::nullopt;
  }
  VersionInfo version;
  version.fileVersion = {Word(root->value, 10), Word(root->value, 8), Word(root->value, 14),
                         Word(root->value, 12)};
  // The strings lie three levels down: the StringFileInfo block, its tables, then their entries.
  // All tables go into one list in file order, so VersionInfo::String answers from the first table
  // that has the key.
  ForEachBlock(root->children, [&](const VersionBlock& info) {
    if (info.key != "StringFileInfo") return;
    ForEachBlock(info.children, [&](const VersionBlock& table) {
      ForEachBlock(table.children, [&](const VersionBlock& entry) {
        version.strings.emplace_back(entry.key, Utf8(UnitsUntilZero(entry.value)));
      });
    });
  });
  return version;
}

// The loader never reads the resources, so a broken resource tree only means no version.
std::optional<VersionInfo> ReadVersion(MappedImage& mapped, Directory directory) {
  if (directory.rva == 0) return std::nullopt;
  try {
    const std::optional<std::string_view> data = ResourceTree(mapped, directory).VersionData();
    return data ? ParseVersion(*data) : std::nullopt;
  } catch (const Broken&) {
    return std::nullopt;
  }
}

}  // namespace

bool MemoryBytes::Read(std::uint64_t offset, std::size_t size, char* into) {
  if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
  std::memcpy(into, bytes_.data() + offset, size);
  return true;
}

std::optional<std::string> ReadBytes(ByteSource& source, std::uint64_t offset, std::size_t size) {
  // Tested before the string is made, so a size taken from a damaged header cannot allocate more
  // than the source holds.
  if (offset > source.Size() || size > source.Size() - offset) return std::nullopt;
  std::string bytes(size, '\0');
  if (size > 0 && !source.Read(offset, size, bytes.data())) return std::nullopt;
  return bytes;
}

// The bytes go through unsigned char because plain char may be signed, and 0xFF would then turn
// into -1 and fill the upper bits.
std::uint16_t Word(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t Dword(std::string_view bytes, std::size_t at) {
  return Word(bytes, at) | static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16;
}

namespace {

class FileBytes : public ByteSource {
 public:
  FileBytes(std::ifstream file, std::uint64_t size) : file_(std::move(file)), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, std::size_t size, char* into) override {
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(into, static_cast<std::streamsize>(size));
    // The size was taken when the file was opened; if the file has shrunk since, fewer bytes
    // arrive and the read counts as failed.
    return static_cast<std::size_t>(file_.gcount()) == size;
  }

 private:
  std::ifstream file_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileBytes(const std::filesystem::path& path) {
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) return nullptr;
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  return std::make_unique<FileBytes>(std::move(file), size);
}

// Resources are marked as initialised data and are not discardable, so their name alone sets them
// apart.
bool Section::HoldsProgramData() const {
  return (characteristics & kInitialisedData) != 0 && (characteristics & kDiscardable) == 0 &&
         name != ".rsrc";
}

std::string VersionInfo::String(std::string_view key) const {
  for (const auto& [name, value] : strings) {
    if (name == key) return value;
  }
  return "";
}

// Failures thrown as Broken end here as text, so callers see no exception of that type. A fault in
// the headers, imports or exports costs the whole image, one in the version resource just the
// version. The headers come first, since the later steps need their sections and directories.
PeReading ReadPeImage(ByteSource& source) {
  try {
    Headers headers = ReadHeaders(source);
    MappedImage mapped(source, headers.image.sections);
    headers.image.imports = ReadImports(mapped, headers);
    headers.image.exports = ReadExports(mapped, headers);
    headers.image.version = ReadVersion(mapped, headers.directories[kResourceDirectory]);
    return {std::move(headers.image), ""};
  } catch (const Broken& broken) {
    return {std::nullopt, broken.problem};
  }
}

std::string MachineName(const PeImage& image) {
  switch (image.machine) {
    case Machine::X86:
      return "32-bit x86";
    case Machine::X64:
      return "64-bit x64";
    case Machine::Arm64:
      return "64-bit ARM";
    case Machine::Other:
      break;
  }
  return "machine " + Hex(image.machineCode);
}

}  // namespace checker
