// Reading a settings file from disk for the checker; a folder or a file that cannot be read
// whole gives no report.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/nitro-check/settings_check_file.h"
#include "tools/nitro-check/utf8_path.h"

namespace checker {
namespace {

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  try {
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return std::nullopt;
    return bytes;
  } catch (const std::ios_base::failure&) {
    return std::nullopt;  // a read error part way through
  }
}

}  // namespace

std::optional<CheckReport> CheckSettingsFile(const std::filesystem::path& path, Build build) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return CheckSettingsText(Utf8(path), *bytes, build);
}

}  // namespace checker
