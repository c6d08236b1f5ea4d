// The checker's look at a game's folder, for the player whose game does not load the plug-in or
// loads it and nothing happens. It first finds the game: the folder given, or the folder above
// it when the release was extracted into a folder of its own inside the game's; where there is
// no game it says so and checks nothing. In the game's folder: the plug-ins present (recognised
// by their version resource, whatever their names), whether each will load with the script hook
// there, the plug-in loader the game runs (proved from the game's imports), and the files the
// plug-in reads from the game's working folder, also when they were saved under another name.
// Each finding is a plain sentence with what to do.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/nitro-check/settings_keys.h"

namespace checker {

enum class Severity { Ok, Note, Warning, Error };

struct Finding {
  std::string topic;  // "Game", "Plug-ins", "Script hook", "Plug-in loader" or "Files ..."
  Severity severity;
  std::string kind;  // a short stable name, for tools
  std::string message;
};

// A file in the folders read that is one of the plug-in's builds, or carries a build's name.
struct PluginFile {
  std::string name;            // relative to the game's folder, as Windows writes it
  std::optional<Build> build;  // when its content says it is this plug-in
  std::string version;
  // Whether the game will run it: Windows loads it beside this folder's script hook and a loader
  // that the game runs loads files of its name from its folder. None when that depends on the
  // folders the loader reads, which only the loader knows.
  std::optional<bool> loads;
};

struct InstallationReport {
  std::string folder;  // the game's folder as the report names it; the folder given when no game
  bool gameFound = false;
  std::vector<PluginFile> plugins;
  std::vector<std::string> loaders;  // libraries proved to be a loader the game runs
  std::optional<Build> installed;    // the one build that loads, when exactly one does
  std::optional<std::filesystem::path> settingsFile;  // the game folder's nitro.ini, when readable
  std::vector<Finding> findings;                      // grouped by topic, in the report's order
};

// `shownName` is the folder as the report names it.
InstallationReport CheckInstallation(const std::filesystem::path& folder,
                                     const std::string& shownName);

}  // namespace checker
