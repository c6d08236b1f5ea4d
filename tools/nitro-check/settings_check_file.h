// The settings check of a file on disk, for the command-line checker and its tests (the preview
// page, which has no file system, checks bytes it was given with CheckSettingsText).
#pragma once

#include <filesystem>
#include <optional>

#include "tools/nitro-check/settings_check.h"

namespace checker {

// None when the file cannot be read. (The plug-in itself would then use every default.)
std::optional<CheckReport> CheckSettingsFile(const std::filesystem::path& path, Build build);

}  // namespace checker
