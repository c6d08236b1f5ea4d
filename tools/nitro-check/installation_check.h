// The checker's look at a game's folder, for the player whose game does not load the plug-in or
// loads it and nothing happens: the plug-ins present (this one recognised by its version
// resource, whatever its name), whether each will load with the script hook beside the game, a
// plug-in loader, and the files the plug-in reads from the game's working folder. Each finding is
// a plain sentence with what to do.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/nitro-check/settings_keys.h"

namespace checker {

enum class Severity { Ok, Note, Warning, Error };

struct Finding {
  std::string topic;  // "Plug-ins", "Script hook", "Plug-in loader" or "Files"
  Severity severity;
  std::string kind;  // a short stable name, for tools
  std::string message;
};

// An .asi file in the game's folder or in a subfolder that loaders also search.
struct PluginFile {
  std::string name;            // relative to the game's folder, as Windows writes it
  std::optional<Build> build;  // when its content says it is this plug-in
  std::string version;
  bool loads = false;  // whether Windows will load it beside this folder's script hook
};

struct InstallationReport {
  std::string folder;
  std::vector<PluginFile> plugins;
  std::vector<std::string> loaders;                   // libraries that name .asi files
  std::optional<Build> installed;                     // the one build present, when exactly one is
  std::optional<std::filesystem::path> settingsFile;  // the game folder's nitro.ini
  std::vector<Finding> findings;                      // grouped by topic, in the report's order
};

// `shownName` is the folder as the report names it.
InstallationReport CheckInstallation(const std::filesystem::path& folder,
                                     const std::string& shownName);

// A folder with a game in it: it holds ScriptHook.dll, or a program other than `checker`.
bool HoldsGame(const std::filesystem::path& folder, const std::filesystem::path& checker);

}  // namespace checker
