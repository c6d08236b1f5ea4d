// pe-tables FILE: prints what the checker's PE reader finds in a file, one fact a line, in the
// form pe_tables_test.sh makes of llvm-readobj's and windres's output: the machine, each imported
// name with its library, each exported name, the file version and each version string.
#include <iostream>

#include "tools/nitro-check/pe_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pe-tables FILE\n";
    return 2;
  }
  const std::unique_ptr<checker::ByteSource> bytes = checker::OpenFileBytes(argv[1]);
  if (!bytes) {
    std::cerr << "pe-tables: cannot open " << argv[1] << "\n";
    return 2;
  }
  const checker::PeReading reading = checker::ReadPeImage(*bytes);
  if (!reading.image) {
    std::cerr << "pe-tables: " << argv[1] << ": " << reading.problem << "\n";
    return 1;
  }
  const checker::PeImage& image = *reading.image;
  const char* machine = image.machine == checker::Machine::X86   ? "i386"
                        : image.machine == checker::Machine::X64 ? "x86_64"
                                                                 : "other";
  std::cout << "machine " << machine << "\n";
  for (const checker::ImportedLibrary& library : image.imports) {
    for (const std::string& name : library.functions) {
      std::cout << "import " << library.name << " " << name << "\n";
    }
  }
  for (const std::string& name : image.exports) std::cout << "export " << name << "\n";
  if (image.version) {
    const auto& number = image.version->fileVersion;
    std::cout << "fileversion " << number[0] << "." << number[1] << "." << number[2] << "."
              << number[3] << "\n";
    for (const auto& [key, value] : image.version->strings) {
      std::cout << "version " << key << "=" << value << "\n";
    }
  }
  return 0;
}
