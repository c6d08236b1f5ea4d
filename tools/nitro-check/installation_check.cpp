// Looks at a game's folder as Windows and a plug-in loader will: names compared without regard to
// letter case, the plug-ins in the folder and in scripts\ and plugins\, each one's imports from
// the script hook held against the hook's exports, and the working folder's files.
#include "tools/nitro-check/installation_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "tools/nitro-check/pe_image.h"
#include "tools/nitro-check/wave_file.h"

namespace checker {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPluginsTopic = "Plug-ins";
constexpr const char* kHookTopic = "Script hook";
constexpr const char* kLoaderTopic = "Plug-in loader";
constexpr const char* kFilesTopic = "Files read from the game's folder";

constexpr const char* kHookName = "ScriptHook.dll";
constexpr const char* kAlternateLookup = "?GetNativeAddressFromAlternateHash@Game@@SAPAXI@Z";
constexpr const char* kProductName = "Nitro";
constexpr std::string_view kPluginSuffix = ".asi";
// The subfolders that common loaders search besides the game's folder.
constexpr std::array<const char*, 2> kLoaderSubfolders = {"scripts", "plugins"};
struct Sound {
  const char* name;
  const char* when;
};
constexpr std::array<Sound, 2> kSounds{
    {{"nitro.wav", "while the boost lasts"}, {"nitrofade.wav", "when the boost ends"}}};
constexpr std::array<const char*, 3> kWorkingFolderFiles = {"nitro.ini", "nitro.wav",
                                                            "nitrofade.wav"};

char LowerLetter(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerLetter);
  return text;
}

std::string Utf8Name(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A folder's entries by their names in lower case, as Windows finds them.
struct Listing {
  bool readable = false;
  std::map<std::string, fs::directory_entry> entries;

  const fs::directory_entry* Find(const std::string& lowerName) const {
    const auto found = entries.find(lowerName);
    return found == entries.end() ? nullptr : &found->second;
  }
};

Listing List(const fs::path& folder) {
  Listing listing;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return listing;
  listing.readable = true;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    listing.entries.emplace(Lower(Utf8Name(entries->path())), *entries);
  }
  return listing;
}

bool IsFile(const fs::directory_entry* entry) {
  std::error_code error;
  return entry != nullptr && entry->is_regular_file(error);
}

std::string BuildText(Build build) {
  return BuildName(build) + kPluginSuffix.data();
}

// What the script hook beside the game offers the plug-ins.
struct Hook {
  bool present = false;
  std::string problem;  // why Windows cannot load it, when it cannot
  std::set<std::string> exports;
};

Hook ReadHook(const Listing& top) {
  Hook hook;
  const fs::directory_entry* entry = top.Find(Lower(kHookName));
  if (!IsFile(entry)) return hook;
  hook.present = true;
  const std::unique_ptr<ByteSource> bytes = OpenFileBytes(entry->path());
  if (!bytes) {
    hook.problem = "it cannot be read";
    return hook;
  }
  const PeReading reading = ReadPeImage(*bytes);
  if (!reading.image) {
    hook.problem = reading.problem;
  } else if (reading.image->machine != Machine::X86 || !reading.image->library) {
    hook.problem = "it is a " + MachineName(*reading.image) +
                   (reading.image->library ? " library" : " program") +
                   ", not the 32-bit library the game needs";
  } else {
    hook.exports.insert(reading.image->exports.begin(), reading.image->exports.end());
  }
  return hook;
}

// Whether Windows will load a plug-in image beside this hook; when not, why, as the end of a
// sentence that starts with the file's name.
struct LoadVerdict {
  bool loads = false;
  std::string reason;
  std::vector<std::string> missing;  // names the hook lacks
};

LoadVerdict JudgeLoad(const PeReading& reading, const Hook& hook) {
  if (!reading.image) return {false, "is not a library Windows can load: " + reading.problem, {}};
  const PeImage& image = *reading.image;
  if (image.machine != Machine::X86) {
    return {false,
            "is a " + MachineName(image) +
                " library: the game is a 32-bit program and loads only 32-bit libraries",
            {}};
  }
  if (!image.library) return {false, "is a program, not a library", {}};
  for (const ImportedLibrary& library : image.imports) {
    if (Lower(library.name) != Lower(kHookName)) continue;
    if (!hook.present) {
      return {false, std::string("needs ") + kHookName + ", which is not in the game's folder", {}};
    }
    if (!hook.problem.empty()) {
      return {false,
              std::string("needs ") + kHookName + ", which Windows cannot load: " + hook.problem,
              {}};
    }
    LoadVerdict verdict;
    for (const std::string& name : library.functions) {
      if (!hook.exports.contains(name)) verdict.missing.push_back(name);
    }
    if (!verdict.missing.empty()) {
      std::string names;
      for (const std::string& name : verdict.missing) names += (names.empty() ? "" : ", ") + name;
      verdict.reason = "needs " + names + " from " + kHookName + ", which this hook lacks";
      return verdict;
    }
  }
  return {true, "", {}};
}

bool IsWordByte(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9');
}

// ".asi" at `at`, in any letter case, not followed by another letter or digit; `step` is 1 for
// 8-bit text and 2 for sixteen-bit text, whose high bytes are zero.
bool AsiAt(std::string_view bytes, std::size_t at, std::size_t step) {
  static constexpr std::string_view kLetters = ".asi";
  for (std::size_t index = 0; index < kLetters.size(); ++index) {
    const std::size_t position = at + index * step;
    if (position + step > bytes.size()) return false;
    if (LowerLetter(bytes[position]) != kLetters[index]) return false;
    if (step == 2 && bytes[position + 1] != 0) return false;
  }
  const std::size_t after = at + kLetters.size() * step;
  return after >= bytes.size() || !IsWordByte(bytes[after]);
}

// Whether a 32-bit library's data names .asi files, in 8-bit or sixteen-bit text: the loaders'
// search pattern or the names they look for. Reads its data sections a block at a time.
bool NamesPluginFiles(const fs::path& path) {
  constexpr std::size_t kBlock = 1 << 20;
  constexpr std::size_t kOverlap = 10;  // the longest match, so none is cut between blocks
  const std::unique_ptr<ByteSource> bytes = OpenFileBytes(path);
  if (!bytes) return false;
  const PeReading reading = ReadPeImage(*bytes);
  if (!reading.image || reading.image->machine != Machine::X86) return false;
  std::string block;
  for (const Section& section : reading.image->sections) {
    if (!section.HoldsProgramData()) continue;
    for (std::size_t start = 0; start < section.rawSize; start += kBlock) {
      const std::size_t size = std::min<std::size_t>(kBlock + kOverlap, section.rawSize - start);
      block.resize(size);
      if (!bytes->Read(std::uint64_t{section.rawOffset} + start, size, block.data())) break;
      for (std::size_t at = 0; at < std::min(size, kBlock); ++at) {
        if (block[at] == '.' && (AsiAt(block, at, 1) || AsiAt(block, at, 2))) return true;
      }
    }
  }
  return false;
}

std::optional<Build> BuildOf(const PeReading& reading) {
  if (!reading.image || !reading.image->version) return std::nullopt;
  const VersionInfo& version = *reading.image->version;
  if (version.String("ProductName") != kProductName) return std::nullopt;
  for (const Build build : {Build::Nitro, Build::BoostLegacy}) {
    if (version.String("InternalName") == BuildName(build)) return build;
  }
  return std::nullopt;
}

bool NamedLikeThisPlugin(const std::string& lowerName) {
  return lowerName == BuildText(Build::Nitro) || lowerName == BuildText(Build::BoostLegacy);
}

class FolderCheck {
 public:
  FolderCheck(const fs::path& folder, const std::string& shownName) {
    report_.folder = shownName;
    top_ = List(folder);
    for (const char* name : kLoaderSubfolders) {
      const fs::directory_entry* entry = top_.Find(name);
      std::error_code error;
      if (entry != nullptr && entry->is_directory(error)) {
        subfolders_.emplace_back(Utf8Name(entry->path()), List(entry->path()));
      }
    }
  }

  InstallationReport Run() {
    if (!top_.readable) {
      Add(kPluginsTopic, Severity::Error, "folder-unreadable",
          "the folder cannot be read: check its name, or run the checker in the game's folder");
      return std::move(report_);
    }
    hook_ = ReadHook(top_);
    CheckPlugins();
    CheckHook();
    CheckLoader();
    CheckWorkingFolder();
    return std::move(report_);
  }

 private:
  void Add(const char* topic, Severity severity, const char* kind, std::string message) {
    report_.findings.push_back({topic, severity, kind, std::move(message)});
  }

  void CheckPlugins() {
    CheckPluginsIn("", top_);
    for (const auto& [name, listing] : subfolders_) CheckPluginsIn(name + "\\", listing);
    std::vector<const PluginFile*> ours;
    for (const PluginFile& plugin : report_.plugins) {
      if (plugin.build) ours.push_back(&plugin);
    }
    if (ours.size() == 1) report_.installed = ours.front()->build;
    if (ours.size() > 1) ReportSeveralCopies(ours);
    if (ours.empty() && !namedLikeThisPlugin_) {
      Add(kPluginsTopic, Severity::Error, "not-installed",
          "neither nitro.asi nor boostlegacy.asi is in the game's folder (nor in scripts\\ or "
          "plugins\\): copy one of them there from the release");
    }
  }

  void CheckPluginsIn(const std::string& prefix, const Listing& listing) {
    for (const auto& [lowerName, entry] : listing.entries) {
      if (!EndsWith(lowerName, kPluginSuffix) || !IsFile(&entry)) continue;
      CheckPlugin(prefix + Utf8Name(entry.path()), lowerName, entry.path());
    }
  }

  void CheckPlugin(const std::string& name, const std::string& lowerName, const fs::path& path) {
    const std::unique_ptr<ByteSource> bytes = OpenFileBytes(path);
    PeReading reading;
    if (bytes) {
      reading = ReadPeImage(*bytes);
    } else {
      reading.problem = "it cannot be read";
    }
    const LoadVerdict verdict = JudgeLoad(reading, hook_);
    PluginFile plugin{name, BuildOf(reading), "", verdict.loads};
    if (plugin.build) {
      const auto& version = reading.image->version;
      plugin.version = version->String("FileVersion");
      ReportThisPlugin(plugin, verdict);
    } else if (NamedLikeThisPlugin(lowerName)) {
      namedLikeThisPlugin_ = true;
      ReportNamedLikeThisPlugin(plugin, verdict, reading);
    } else if (verdict.loads) {
      Add(kPluginsTopic, Severity::Ok, "other-plugin", name + ": another plug-in; it loads");
    } else {
      Add(kPluginsTopic, Severity::Warning, "other-plugin-fails",
          name + ": another plug-in, which will not load: it " + verdict.reason);
    }
    report_.plugins.push_back(std::move(plugin));
  }

  void ReportThisPlugin(const PluginFile& plugin, const LoadVerdict& verdict) {
    const Build build = *plugin.build;
    const std::string what =
        plugin.name + ": the " + BuildName(build) + " build, version " + plugin.version;
    if (verdict.loads) {
      Add(kPluginsTopic, Severity::Ok, "plugin-loads", what + "; it loads with this script hook");
    } else if (build == Build::Nitro &&
               verdict.missing == std::vector<std::string>{kAlternateLookup}) {
      Add(kPluginsTopic, Severity::Error, "hook-lacks-alternate-lookup",
          what + ", will not load: this " + kHookName + " lacks the alternate native lookup (" +
              kAlternateLookup +
              "), which the nitro build needs; it is an older script hook. "
              "Take boostlegacy.asi from the release in place of " +
              plugin.name + ", or update the script hook");
    } else {
      Add(kPluginsTopic, Severity::Error, "plugin-fails",
          what + ", will not load: it " + verdict.reason + ". " + Remedy(verdict));
    }
  }

  std::string Remedy(const LoadVerdict& verdict) const {
    if (!hook_.present || !hook_.problem.empty()) {
      return std::string("Install the script hook, ") + kHookName + ", in the game's folder";
    }
    if (!verdict.missing.empty()) return "Update the script hook";
    return "Copy the file from the release again";
  }

  void ReportNamedLikeThisPlugin(const PluginFile& plugin, const LoadVerdict& verdict,
                                 const PeReading& reading) {
    if (!verdict.loads) {
      Add(kPluginsTopic, Severity::Error, "plugin-fails",
          plugin.name + " will not load: it " + verdict.reason +
              ". Copy it from the release again: the release's file is a 32-bit library");
    } else {
      Add(kPluginsTopic, Severity::Error, "not-this-plugin",
          plugin.name + " carries the plug-in's name but not its version information " +
              (reading.image->version ? "(it names another product)" : "(it has none)") +
              ": it is another library under its name. Copy the plug-in from the release");
    }
  }

  void ReportSeveralCopies(const std::vector<const PluginFile*>& ours) {
    std::string names;
    bool bothBuilds = false;
    for (const PluginFile* plugin : ours) {
      names += (names.empty() ? "" : ", ") + plugin->name;
      bothBuilds = bothBuilds || plugin->build != ours.front()->build;
    }
    Add(kPluginsTopic, Severity::Error, bothBuilds ? "both-builds" : "several-copies",
        (bothBuilds ? "both builds are installed (" : "the plug-in is installed more than once (") +
            names + "): the game would run the boost twice. Keep exactly one of them");
  }

  void CheckHook() {
    if (!hook_.present) {
      Add(kHookTopic, Severity::Error, "hook-missing",
          std::string(kHookName) +
              " is not in the game's folder: Windows refuses to load the "
              "plug-in without it. Install the script hook there");
    } else if (!hook_.problem.empty()) {
      Add(kHookTopic, Severity::Error, "hook-broken",
          std::string(kHookName) + " cannot be loaded: " + hook_.problem +
              ". Install the script hook again");
    } else {
      const bool alternate = hook_.exports.contains(kAlternateLookup);
      Add(kHookTopic, Severity::Ok, "hook",
          std::string(kHookName) + ": a 32-bit library " +
              (alternate ? "with the alternate native lookup (both builds can use it)"
                         : "without the alternate native lookup (only boostlegacy can use it)"));
    }
  }

  // A loader is a library whose data names .asi files; the game's folder is where the game's own
  // libraries, and so the loaders that pose as them, are found.
  void CheckLoader() {
    for (const auto& [lowerName, entry] : top_.entries) {
      if (!EndsWith(lowerName, ".dll") || lowerName == Lower(kHookName) || !IsFile(&entry)) {
        continue;
      }
      if (NamesPluginFiles(entry.path())) report_.loaders.push_back(Utf8Name(entry.path()));
    }
    for (const std::string& loader : report_.loaders) {
      Add(kLoaderTopic, Severity::Ok, "loader", loader + " names .asi files: a plug-in loader");
    }
    if (report_.loaders.empty()) {
      Add(kLoaderTopic, Severity::Warning, "loader-not-found",
          "no plug-in loader found: no library in the game's folder names .asi files. Without "
          "one, nothing loads the plug-in. Install an .asi loader in the game's folder");
    }
  }

  void CheckWorkingFolder() {
    if (const fs::directory_entry* settings = top_.Find("nitro.ini"); IsFile(settings)) {
      report_.settingsFile = settings->path();
      Add(kFilesTopic, Severity::Ok, "settings", "nitro.ini: the settings, reported below");
    } else {
      Add(kFilesTopic, Severity::Note, "settings-missing",
          "no nitro.ini: every setting takes its default");
    }
    for (const Sound& sound : kSounds) CheckSound(sound);
    for (const auto& [subfolder, listing] : subfolders_) {
      for (const char* name : kWorkingFolderFiles) {
        const fs::directory_entry* entry = listing.Find(name);
        if (!IsFile(entry)) continue;
        Add(kFilesTopic, Severity::Warning, "never-read",
            subfolder + "\\" + Utf8Name(entry->path()) +
                " is never read: the plug-in reads its settings and sounds from the game's "
                "folder, whatever folder it is in itself. Move the file into the game's folder");
      }
    }
  }

  // PlaySound, asked without SND_NODEFAULT for a file it cannot find or play, plays the system's
  // default sound instead.
  void CheckSound(const Sound& sound) {
    const std::string name = sound.name;
    const std::string fallback = std::string(": ") + sound.when +
                                 ", Windows plays its default sound in its place. Copy " + name +
                                 " from the release into the game's folder";
    const fs::directory_entry* entry = top_.Find(name);
    if (!IsFile(entry)) {
      Add(kFilesTopic, Severity::Warning, "sound-missing", name + " is missing" + fallback);
      return;
    }
    const std::unique_ptr<ByteSource> bytes = OpenFileBytes(entry->path());
    const WaveCheck wave = bytes ? CheckWaveFile(*bytes) : WaveCheck{false, "it cannot be read"};
    if (wave.playable) {
      Add(kFilesTopic, Severity::Ok, "sound", name + ": " + wave.description);
    } else {
      Add(kFilesTopic, Severity::Warning, "sound-unplayable",
          name + " cannot be played (" + wave.description + ")" + fallback);
    }
  }

  Listing top_;
  std::vector<std::pair<std::string, Listing>> subfolders_;
  Hook hook_;
  bool namedLikeThisPlugin_ = false;
  InstallationReport report_;
};

}  // namespace

InstallationReport CheckInstallation(const fs::path& folder, const std::string& shownName) {
  return FolderCheck(folder, shownName).Run();
}

bool HoldsGame(const fs::path& folder, const fs::path& checker) {
  const Listing listing = List(folder);
  const std::string checkerName = Lower(Utf8Name(checker));
  for (const auto& [lowerName, entry] : listing.entries) {
    if (lowerName == Lower(kHookName)) return true;
    if (EndsWith(lowerName, ".exe") && lowerName != checkerName) return true;
  }
  return false;
}

}  // namespace checker
