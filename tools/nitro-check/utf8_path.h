// The checker's text is UTF-8 throughout; a path is turned into text, and text into a path, only
// through these two, so that on Windows every path stays UTF-16 for the file calls (a narrow
// string there would be read in the ANSI code page and lose what it cannot hold).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace checker {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace checker
