// Looks at a game's folder as Windows and a plug-in loader will: names compared without regard to
// letter case, every file known by its content, the plug-ins in the folder and in the subfolders
// some loaders also read, each one's imports from the script hook held against the hook's
// exports, the loader proved by the game's own imports, and the working folder's files.
#include "tools/nitro-check/installation_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>

#include "standin/private_profile.h"
#include "tools/nitro-check/pe_image.h"
#include "tools/nitro-check/utf8_path.h"
#include "tools/nitro-check/wave_file.h"

namespace checker {
namespace {

namespace fs = std::filesystem;

// CheckInstallation lists a folder, decides whether it or the folder above holds the game, and
// gives that listing to a FolderCheck, which gathers its findings in one InstallationReport.
// Entries are looked up by lower-case name, while libraries and programs are judged by their
// parsed images, so a renamed build is still recognised. The hook and the loaders are worked out
// first, because the verdict on a plug-in rests on both. The listing helpers use error codes, so
// an entry that cannot be examined gives an empty or false answer instead of an exception.
constexpr const char* kGameTopic = "Game";
constexpr const char* kPluginsTopic = "Plug-ins";
constexpr const char* kHookTopic = "Script hook";
constexpr const char* kLoaderTopic = "Plug-in loader";
constexpr const char* kFilesTopic = "Files read from the game's folder";

constexpr const char* kHookName = "ScriptHook.dll";
// The decorated name just as import and export tables spell it. It is compared whole and with
// regard to case, so it must not be tidied.
constexpr const char* kAlternateLookup = "?GetNativeAddressFromAlternateHash@Game@@SAPAXI@Z";
constexpr const char* kProductName = "Nitro";
constexpr const char* kSettingsName = "nitro.ini";
constexpr std::string_view kPluginSuffix = ".asi";
constexpr std::string_view kCheckerName = "nitro-check";
// Subfolders where players put plug-ins because some loaders read them; whether the loader in a
// given game does is its own choice.
constexpr std::array<const char*, 2> kPluginSubfolders = {"scripts", "plugins"};
// A text file is taken for settings saved under another name when its start holds a section
// that only the plug-in's settings have.
constexpr std::size_t kTextHead = 64 * 1024;

struct Sound {
  const char* name;
  const char* when;
};
constexpr std::array<Sound, 2> kSounds{
    {{"nitro.wav", "while the boost lasts"}, {"nitrofade.wav", "when the boost ends"}}};

// Windows finds a file whatever the case of its ASCII letters; names are folded as the settings
// reader folds them.
std::string Lower(std::string_view name) {
  return private_profile::FoldedName(name);
}

std::string Utf8Name(const fs::path& path) {
  return Utf8(path.filename());
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string BuildText(Build build) {
  // data() may serve as a C string here only because the view covers a whole literal, terminator
  // included.
  return BuildName(build) + kPluginSuffix.data();
}

std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

// The name a file had before Windows' hidden ".txt" and a " (1)" of a second download were added:
// "nitro.asi.txt" and "nitro (1).asi" are both "nitro.asi". Lower case in, lower case out.
std::string NameAsReleased(std::string name) {
  // The ending goes only when a dot is left in front of it: "nitro.asi.txt" becomes "nitro.asi",
  // but "readme.txt" stays. It goes first, so that "nitro (1).asi.txt" can then lose its number as
  // well.
  if (EndsWith(name, ".txt") && name.substr(0, name.size() - 4).find('.') != std::string::npos) {
    name.resize(name.size() - 4);
  }
  const std::size_t dot = name.rfind('.');
  const std::size_t open = name.rfind(" (", dot);
  // In "nitro (1).asi" the dot is at 9 and the " (" at 5, so the digits run from 7 up to 8, and
  // erasing 4 characters from 5 leaves "nitro.asi". Requiring dot > open + 2 keeps the digit range
  // from running backwards.
  if (dot != std::string::npos && open != std::string::npos && dot > open + 2 &&
      name[dot - 1] == ')' &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(open) + 2,
                  name.begin() + static_cast<std::ptrdiff_t>(dot) - 1,
                  [](char c) { return c >= '0' && c <= '9'; })) {
    name.erase(open, dot - open);
  }
  return name;
}

// "nitro.asi" or "boostlegacy.asi", also with a hidden ".txt" or a " (1)".
bool CarriesBuildName(const std::string& lowerName) {
  const std::string name = NameAsReleased(lowerName);
  return name == BuildText(Build::Nitro) || name == BuildText(Build::BoostLegacy);
}

// A folder's entries by their names in lower case, as Windows finds them.
struct Listing {
  // Stays false when the folder cannot be opened, which tells such a folder from an empty one.
  bool readable = false;
  std::map<std::string, fs::directory_entry> entries;

  // Expects a name already in lower case; any other spelling finds nothing. The pointer leads into
  // the map, so it must not outlive the listing.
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
    // A failure part way ends the walk, but the entries seen so far are kept and the listing still
    // counts as readable.
    if (error) break;
    // The key is folded, while the entry keeps the spelling on disk for messages. Where two names
    // differ only in case, emplace keeps the first one met.
    listing.entries.emplace(Lower(Utf8Name(entries->path())), *entries);
  }
  return listing;
}

// Takes the null that Find gives for a missing name, so the two calls can be nested. A link is
// judged by its target, and an entry that cannot be examined is no file.
bool IsFile(const fs::directory_entry* entry) {
  std::error_code error;
  return entry != nullptr && entry->is_regular_file(error);
}

bool IsFolder(const fs::directory_entry* entry) {
  std::error_code error;
  return entry != nullptr && entry->is_directory(error);
}

PeReading ReadImage(const fs::path& path) {
  const std::unique_ptr<ByteSource> bytes = OpenFileBytes(path);
  // A file that cannot be opened looks to callers like one that cannot be parsed: no image, and a
  // problem text that ends a sentence.
  if (!bytes) return {std::nullopt, "it cannot be read"};
  return ReadPeImage(*bytes);
}

// Goes by the version information alone: the product name must match, then the internal name picks
// the build. An unreadable image, one without version information and another product's library
// all give an empty result.
std::optional<Build> BuildOf(const PeReading& reading) {
  if (!reading.image || !reading.image->version) return std::nullopt;
  const VersionInfo& version = *reading.image->version;
  if (version.String("ProductName") != kProductName) return std::nullopt;
  for (const Build build : {Build::Nitro, Build::BoostLegacy}) {
    if (version.String("InternalName") == BuildName(build)) return build;
  }
  return std::nullopt;
}

// The first bytes of a file, up to `size`; empty when it cannot be read.
std::string HeadOf(const fs::path& path, std::size_t size) {
  const std::unique_ptr<ByteSource> bytes = OpenFileBytes(path);
  if (!bytes) return "";
  // The smaller size is picked in 64 bits, so a huge file's length is not cut short before the
  // comparison; the result is at most `size` and fits.
  return ReadBytes(*bytes, 0,
                   static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes->Size())))
      .value_or("");
}

bool StartsWith(std::string_view text, std::string_view start) {
  // substr clamps to the text's length, so a text shorter than `start` compares unequal and
  // nothing is read past its end.
  return text.substr(0, start.size()) == start;
}

// Settings text, in any of the encodings the plug-in reads (UTF-16's zero bytes dropped): a line
// that opens the [Defaults] section or a custom slot's.
bool HoldsSettings(std::string head) {
  // Without their zero bytes the ASCII characters of UTF-16 text read as 8-bit text, whichever
  // byte order the file has, and one search serves all encodings.
  std::erase(head, '\0');
  head = Lower(head);
  for (std::size_t at = head.find('['); at != std::string::npos; at = head.find('[', at + 1)) {
    // Steps back over blanks, so an indented "  [Defaults]" still counts as opening its line,
    // while the bracket in "; [Defaults]" is stopped by the semicolon.
    std::size_t start = at;
    while (start > 0 && (head[start - 1] == ' ' || head[start - 1] == '\t')) --start;
    // Position 3 is a line start only behind the three bytes of a UTF-8 byte order mark, which is
    // not a line break but precedes the first line.
    const bool lineStart = start == 0 || head[start - 1] == '\n' || head[start - 1] == '\r' ||
                           (start == 3 && StartsWith(head, "\xef\xbb\xbf"));
    if (!lineStart) continue;
    const std::string_view rest = std::string_view(head).substr(at);
    // The closing bracket is part of the match, so "[nitro10]" is not taken for "[nitro1]".
    if (StartsWith(rest, "[defaults]") || StartsWith(rest, "[nitro1]")) return true;
  }
  return false;
}

// What the script hook beside the game offers the plug-ins.
struct Hook {
  // The fields describe three states: absent, present with a problem, and present with its exports
  // read. Exports are filled only in the last, so test `present` and then `problem` before taking
  // a name's absence from the set as a lack.
  bool present = false;
  std::string problem;  // why Windows cannot load it, when it cannot
  std::set<std::string> exports;
};

Hook ReadHook(const Listing& top) {
  Hook hook;
  const fs::directory_entry* entry = top.Find(Lower(kHookName));
  // A folder with the hook's name counts as no hook, just as a missing file does.
  if (!IsFile(entry)) return hook;
  hook.present = true;
  const PeReading reading = ReadImage(entry->path());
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

// The tests run from the file as a whole down to single functions, and the first that fails
// supplies the reason. `missing` is filled only by the last test, which lets callers tell a hook
// that lacks functions from every other failure.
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
    // Only imports from the hook are judged. A 32-bit library that imports nothing from it passes,
    // whatever state the hook is in.
    if (Lower(library.name) != Lower(kHookName)) continue;
    if (!hook.present) {
      return {false, std::string("needs ") + kHookName + ", which is not in the game's folder", {}};
    }
    if (!hook.problem.empty()) {
      return {false,
              std::string("needs ") + kHookName + ", which Windows cannot load: " + hook.problem,
              {}};
    }
    // When nothing is missing the loop goes on, because an import table may name the same library
    // again with other functions.
    LoadVerdict verdict;
    for (const std::string& name : library.functions) {
      if (!hook.exports.contains(name)) verdict.missing.push_back(name);
    }
    if (!verdict.missing.empty()) {
      verdict.reason =
          "needs " + Joined(verdict.missing) + " from " + kHookName + ", which this hook lacks";
      return verdict;
    }
  }
  return {true, "", {}};
}

// The characters accepted right before ".asi". The "s" of "%s.asi" and the star of "*.asi" pass;
// the space in "with .asi mods" does not.
bool IsNameByte(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '*' || byte == '?' || byte == '_' || byte == '-' ||
         byte == ')';
}

// A file name or search pattern ending in ".asi" at `at`, as a loader holds it: after a name's
// character ("*.asi", "%s.asi"), in any letter case, at the end of its text. ".asi" in a sentence
// ("not compatible with .asi mods") is neither. `step` is 1 for 8-bit text and 2 for sixteen-bit
// text, whose high bytes are zero.
bool PluginNameAt(std::string_view bytes, std::size_t at, std::size_t step) {
  static constexpr std::string_view kLetters = ".asi";
  // The first test keeps the look at the preceding character inside the bytes. In sixteen-bit text
  // the byte just before the dot is that character's high byte and must be zero.
  if (at < step || !IsNameByte(bytes[at - step]) || (step == 2 && bytes[at - 1] != 0)) return false;
  for (std::size_t index = 0; index < kLetters.size(); ++index) {
    // For "*.asi" in sixteen-bit text the star is at 0 and the dot at 2; the letters are then read
    // at 2, 4, 6 and 8, and the terminator is expected at 10 and 11.
    const std::size_t position = at + index * step;
    if (position + step > bytes.size()) return false;
    if (private_profile::FoldedUnit(bytes[position]) != kLetters[index]) return false;
    if (step == 2 && bytes[position + 1] != 0) return false;
  }
  const std::size_t after = at + kLetters.size() * step;
  // The terminator has to be seen: a match that runs into the end of the bytes is not accepted.
  if (after + step > bytes.size()) return false;
  return bytes[after] == 0 && (step == 1 || bytes[after + 1] == 0);
}

// Whether a library's data names .asi files, in 8-bit or sixteen-bit text: the loaders' search
// pattern or the names they look for. Reads its data sections a block at a time.
bool NamesPluginFiles(const fs::path& path, const PeImage& image) {
  constexpr std::size_t kBlock = 1 << 20;
  constexpr std::size_t kOverlap = 12;  // the longest match and the byte before it
  const std::unique_ptr<ByteSource> bytes = OpenFileBytes(path);
  if (!bytes) return false;
  std::string block;
  for (const Section& section : image.sections) {
    if (!section.HoldsProgramData()) continue;
    for (std::size_t start = 0; start < section.rawSize; start += kBlock) {
      const std::size_t size = std::min<std::size_t>(kBlock + kOverlap, section.rawSize - start);
      block.resize(size);
      // A failed read gives up this section only; the following ones are still searched.
      if (!bytes->Read(std::uint64_t{section.rawOffset} + start, size, block.data())) break;
      for (std::size_t at = 0; at < std::min(size, kBlock); ++at) {
        // Looking for the dot first keeps the two full comparisons to the few places that can
        // match. Sixteen-bit text fails the 8-bit form at once, since a zero byte follows its dot.
        if (block[at] == '.' && (PluginNameAt(block, at, 1) || PluginNameAt(block, at, 2))) {
          return true;
        }
      }
    }
  }
  return false;
}

bool IsChecker(const std::string& lowerName) {
  // Matching both ends also catches a second download such as "nitro-check (1).exe". A 32-bit
  // checker would otherwise count as a game program and make its own folder look like the game's.
  return StartsWith(lowerName, kCheckerName) && EndsWith(lowerName, ".exe");
}

// The game's programs: the 32-bit programs in the folder other than the checker.
std::vector<std::pair<std::string, PeImage>> GamePrograms(const Listing& top) {
  std::vector<std::pair<std::string, PeImage>> programs;
  for (const auto& [lowerName, entry] : top.entries) {
    if (!EndsWith(lowerName, ".exe") || IsChecker(lowerName) || !IsFile(&entry)) continue;
    PeReading reading = ReadImage(entry.path());
    if (reading.image && reading.image->machine == Machine::X86 && !reading.image->library) {
      // The image is moved out of the reading, which is why `reading` is not const. The name keeps
      // its spelling on disk, for messages.
      programs.emplace_back(Utf8Name(entry.path()), std::move(*reading.image));
    }
  }
  return programs;
}

// A folder with a game in it: it holds the script hook or a program of the game's kind.
bool HoldsGame(const Listing& listing) {
  // The hook's name is tried first, so the programs are opened and parsed only in a folder without
  // it.
  return IsFile(listing.Find(Lower(kHookName))) || !GamePrograms(listing).empty();
}

// The names of the libraries the game's programs load from their folder, and those libraries'
// own imports in turn, in lower case.
std::set<std::string> LibrariesTheGameLoads(
    const Listing& top, const std::vector<std::pair<std::string, PeImage>>& programs) {
  std::set<std::string> loaded;
  std::vector<std::string> pending;
  // A name is queued only when it is new to `loaded`. If a.dll imports b.dll and b.dll imports
  // a.dll, each is read once and the loop below ends.
  const auto take = [&](const PeImage& image) {
    for (const ImportedLibrary& library : image.imports) {
      if (loaded.insert(Lower(library.name)).second) pending.push_back(Lower(library.name));
    }
  };
  for (const auto& program : programs) take(program.second);
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    const fs::directory_entry* entry = top.Find(name);
    // A library that is not in the folder, such as one of the system's, stays in the result, but
    // its own imports are not followed.
    if (!IsFile(entry)) continue;
    const PeReading reading = ReadImage(entry->path());
    if (reading.image) take(*reading.image);
  }
  return loaded;
}

// Checks one folder that is known to hold a game. The steps share the hook, the game's programs
// and the loaders through members, and they write their findings into report_. An object is good
// for one Run, which moves the report out.
class FolderCheck {
 public:
  // The report may arrive with findings already in it; they stay ahead of those added here, while
  // the folder's name and gameFound are set anew. A plug-in subfolder that does not exist is left
  // out, and one that cannot be read is kept with an empty listing.
  FolderCheck(Listing top, std::string shownName, InstallationReport report)
      : top_(std::move(top)), report_(std::move(report)) {
    report_.folder = std::move(shownName);
    report_.gameFound = true;
    for (const char* name : kPluginSubfolders) {
      const fs::directory_entry* entry = top_.Find(name);
      if (IsFolder(entry)) subfolders_.emplace_back(Utf8Name(entry->path()), List(entry->path()));
    }
  }

  // The order matters: CheckPlugins needs hook_ for its verdicts and report_.loaders to know
  // whether anything will load a plug-in. The findings on the hook and the loaders are written
  // after those on the plug-ins, although both were worked out before.
  InstallationReport Run() {
    hook_ = ReadHook(top_);
    FindLoaders();
    CheckPlugins();
    CheckHook();
    ReportLoaders();
    CheckWorkingFolder();
    return std::move(report_);
  }

 private:
  void Add(const char* topic, Severity severity, const char* kind, std::string message) {
    report_.findings.push_back({topic, severity, kind, std::move(message)});
  }

  // A loader counts only when the game runs it: a 32-bit library in the game's folder that the
  // game's program (or a library it loads) imports, not one of the plug-ins, whose data names
  // .asi files.
  void FindLoaders() {
    programs_ = GamePrograms(top_);
    const std::set<std::string> loaded = LibrariesTheGameLoads(top_, programs_);
    for (const auto& [lowerName, entry] : top_.entries) {
      if (!EndsWith(lowerName, ".dll") || lowerName == Lower(kHookName) || !IsFile(&entry)) {
        continue;
      }
      const PeReading reading = ReadImage(entry.path());
      // The two builds are ruled out by content, whatever they are called, so a plug-in renamed to
      // .dll is not mistaken for a loader.
      if (!reading.image || !reading.image->library || BuildOf(reading)) continue;
      // Left until the cheaper tests have passed, because it may read all of the library's data
      // sections.
      if (!NamesPluginFiles(entry.path(), *reading.image)) continue;
      const std::string name = Utf8Name(entry.path());
      // Comes before the look into `loaded`, which holds names only: a 64-bit library under a name
      // that the game imports is in that set, yet the game cannot load it.
      if (reading.image->machine != Machine::X86) {
        wrongKindLoaders_.push_back(name + " names .asi files but is a " +
                                    MachineName(*reading.image) +
                                    " library: the game is a 32-bit program and never loads it. "
                                    "Install the loader's 32-bit version in its place");
      } else if (loaded.contains(lowerName)) {
        report_.loaders.push_back(name);
      } else {
        unloadedLoaders_.push_back(name);
      }
    }
  }

  std::string ProgramNames() const {
    std::vector<std::string> names;
    for (const auto& program : programs_) names.push_back(program.first);
    return Joined(names);
  }

  void ReportLoaders() {
    // Loaders get into this list only through the import walk, which starts from programs_, so
    // ProgramNames() is not empty here.
    for (const std::string& loader : report_.loaders) {
      Add(kLoaderTopic, Severity::Ok, "loader",
          loader + ": a plug-in loader (it names .asi files), and the game loads it (" +
              ProgramNames() + " imports it)");
    }
    for (const std::string& loader : unloadedLoaders_) {
      Add(kLoaderTopic, Severity::Warning, "loader-not-loaded",
          loader + " names .asi files but " +
              (programs_.empty() ? std::string("no game program is in this folder to load it")
                                 : ProgramNames() + " does not load " + loader) +
              ", so it never runs. Give the loader the name its instructions say the game loads");
    }
    for (const std::string& message : wrongKindLoaders_) {
      Add(kLoaderTopic, Severity::Error, "loader-wrong-kind", message);
    }
    // Written in addition to the findings above: a loader that never runs, or is of the wrong
    // kind, still leaves the game without one.
    if (report_.loaders.empty()) {
      Add(kLoaderTopic, Severity::Error, "loader-not-found",
          "no plug-in loader that the game runs: nothing will load the plug-in. Install an .asi "
          "loader in the game's folder, under the library name its instructions give");
    }
  }

  void CheckPlugins() {
    CheckPluginsIn("", top_);
    // The prefix does two jobs: it is shown before the file's name, and being non-empty it marks
    // the file as lying in a subfolder.
    for (const auto& [name, listing] : subfolders_) CheckPluginsIn(name + "\\", listing);
    ReportPluginNamesThatAreFolders();
    // These pointers lead into report_.plugins, so nothing may be added to that vector while they
    // are in use.
    std::vector<const PluginFile*> running;
    for (const PluginFile& plugin : report_.plugins) {
      // `loads` has three values, and an empty one, meaning that it depends on the loader, differs
      // from false. Such a copy therefore counts as one that may run.
      if (plugin.build && plugin.loads != false) running.push_back(&plugin);
    }
    // With several copies that may run, `installed` stays unset, since none of them can be named
    // as the one.
    if (running.size() == 1) report_.installed = running.front()->build;
    if (running.size() > 1) ReportSeveralCopies(running);
    // A copy that cannot load, or a foreign file under a build's name, also sets oursFound_. Those
    // have findings of their own, and "not installed" would contradict them.
    if (!oursFound_) {
      Add(kPluginsTopic, Severity::Error, "not-installed",
          "neither nitro.asi nor boostlegacy.asi is in the game's folder (nor in scripts\\ or "
          "plugins\\): copy one of them there from the release");
    }
  }

  // Every file there that is one of the builds by its content, or that carries a build's name.
  void CheckPluginsIn(const std::string& prefix, const Listing& listing) {
    for (const auto& [lowerName, entry] : listing.entries) {
      if (!IsFile(&entry)) continue;
      const bool named = EndsWith(lowerName, kPluginSuffix);
      // A .dll is let through to be parsed because it may be a renamed build. Other names are
      // dropped here, before the file is opened.
      if (!named && !CarriesBuildName(lowerName) && !EndsWith(lowerName, ".dll")) continue;
      const PeReading reading = ReadImage(entry.path());
      const std::optional<Build> build = BuildOf(reading);
      // Without the .asi ending only the content counts: an ordinary .dll, or a text file called
      // "nitro.asi.txt", goes no further.
      if (!named && !build) continue;
      CheckPlugin(prefix, Utf8Name(entry.path()), lowerName, reading, build, listing);
    }
  }

  // Works out whether the file will run, writes the one finding that fits it and records it in the
  // report. Files that are a build by content are dealt with first; a build's name on other
  // content is a case of its own.
  void CheckPlugin(const std::string& prefix, const std::string& fileName,
                   const std::string& lowerName, const PeReading& reading,
                   const std::optional<Build> build, const Listing& listing) {
    const std::string name = prefix + fileName;
    const LoadVerdict verdict = JudgeLoad(reading, hook_);
    PluginFile plugin{name, build, "", false};
    // BuildOf names a build only after it has seen an image with version information, so both can
    // be used here without another test.
    if (build) plugin.version = reading.image->version->String("FileVersion");
    const bool named = EndsWith(lowerName, kPluginSuffix);
    // That Windows accepts the file is not enough. Without a loader it does not run, in the game's
    // folder it does, and in a subfolder the answer stays open because that depends on the loader.
    if (verdict.loads && named) {
      if (report_.loaders.empty()) {
        plugin.loads = false;
      } else if (prefix.empty()) {
        plugin.loads = true;
      } else {
        plugin.loads = std::nullopt;
      }
    }
    if (build && !named) {
      ReportRenamedPlugin(plugin, lowerName, listing);
    } else if (build) {
      ReportThisPlugin(plugin, verdict, prefix);
    } else if (CarriesBuildName(lowerName)) {
      ReportNamedLikeThisPlugin(plugin, verdict, reading);
    } else {
      ReportOtherPlugin(plugin, verdict, prefix);
    }
    oursFound_ = oursFound_ || build || CarriesBuildName(lowerName);
    // Must stay last: the reports above read `plugin`, which is moved from here.
    report_.plugins.push_back(std::move(plugin));
  }

  // Needs a plug-in whose build is known, as it reads `build` without testing it.
  std::string Described(const PluginFile& plugin) const {
    return plugin.name + ": the " + BuildName(*plugin.build) + " build, version " + plugin.version;
  }

  // The release's name for the build, or, when a file already has it, that this one is spare.
  std::string RenameTo(const PluginFile& plugin, const Listing& listing) const {
    const std::string wanted = BuildText(*plugin.build);
    // The listing is that of the file's own folder. With "nitro.asi.txt" beside "nitro.asi" the
    // advice is to delete the first; without that neighbour it is to rename it.
    if (IsFile(listing.Find(wanted))) {
      return "delete it: " + wanted + " is already there";
    }
    return "rename it to " + wanted;
  }

  void ReportRenamedPlugin(const PluginFile& plugin, const std::string& lowerName,
                           const Listing& listing) {
    const std::string hidden =
        EndsWith(lowerName, ".txt")
            ? " (Windows hides the .txt at its end unless file name extensions are shown)"
            : "";
    Add(kPluginsTopic, Severity::Error, "plugin-renamed",
        Described(plugin) +
            ", under a name that no loader loads: loaders load only files whose "
            "names end in .asi" +
            hidden + ". " + Capitalised(RenameTo(plugin, listing)));
  }

  static std::string Capitalised(std::string text) {
    // Changes ASCII letters only: "d" is 100, and 100 - 32 is 68, "D". So "delete it" can open a
    // sentence.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
      text[0] = static_cast<char>(text[0] - 32);
    return text;
  }

  std::string LoaderReadsFolder(const std::string& prefix) const {
    return "it loads only if the plug-in loader reads " + prefix +
           " (each loader chooses the folders it reads; every one reads the game's folder). "
           "To be sure, move it into the game's folder";
  }

  // Called only for a build whose name ends in .asi. A missing loader is tested before the
  // subfolder, because moving the file would not help while nothing loads it.
  void ReportThisPlugin(const PluginFile& plugin, const LoadVerdict& verdict,
                        const std::string& prefix) {
    const Build build = *plugin.build;
    const std::string what = Described(plugin);
    if (verdict.loads && report_.loaders.empty()) {
      Add(kPluginsTopic, Severity::Note, "plugin-without-loader",
          what +
              "; Windows can load it with this script hook, but no plug-in loader that the "
              "game runs is here to load it (see the plug-in loader below)");
    } else if (verdict.loads && !prefix.empty()) {
      Add(kPluginsTopic, Severity::Warning, "plugin-in-subfolder",
          what + "; Windows can load it with this script hook, but " + LoaderReadsFolder(prefix));
    } else if (verdict.loads) {
      Add(kPluginsTopic, Severity::Ok, "plugin-loads", what + "; it loads with this script hook");
    } else if (build == Build::Nitro &&
               verdict.missing == std::vector<std::string>{kAlternateLookup}) {
      // Holds only when the lookup is the one name missing, for then the other build is a way out
      // that leaves the hook alone. With a second name missing the list differs and the general
      // case below applies.
      Add(kPluginsTopic, Severity::Error, "hook-lacks-alternate-lookup",
          what + ", will not load: this " + kHookName + " lacks the alternate native lookup (" +
              kAlternateLookup +
              "), which the nitro build needs; it is an older script hook. "
              "Take boostlegacy.asi from the release in place of " +
              plugin.name + ", or update the script hook");
    } else {
      // The verdict's reason is worded to follow "it": "it needs ..." or "it is a program, not a
      // library".
      Add(kPluginsTopic, Severity::Error, "plugin-fails",
          what + ", will not load: it " + verdict.reason + ". " + Remedy(verdict));
    }
  }

  void ReportOtherPlugin(const PluginFile& plugin, const LoadVerdict& verdict,
                         const std::string& prefix) {
    if (!verdict.loads) {
      Add(kPluginsTopic, Severity::Warning, "other-plugin-fails",
          plugin.name + ": another plug-in, which will not load: it " + verdict.reason);
    } else if (!prefix.empty() || report_.loaders.empty()) {
      // Says only what Windows can do, since in a subfolder, or without a loader, it is not known
      // that anything loads the file.
      Add(kPluginsTopic, Severity::Note, "other-plugin",
          plugin.name + ": another plug-in; Windows can load it");
    } else {
      Add(kPluginsTopic, Severity::Ok, "other-plugin", plugin.name + ": another plug-in; it loads");
    }
  }

  std::string Remedy(const LoadVerdict& verdict) const {
    if (!hook_.present || !hook_.problem.empty()) {
      return std::string("Install the script hook, ") + kHookName + ", in the game's folder";
    }
    // Names are missing only when the hook could be read, so this points to the hook. What remains
    // after it is a fault in the file itself.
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
      // A verdict that loads implies a parsed image, which is why reading.image can be used below
      // without a test.
      Add(kPluginsTopic, Severity::Error, "not-this-plugin",
          plugin.name + " carries the plug-in's name but not its version information " +
              (reading.image->version ? "(it names another product)" : "(it has none)") +
              ": it is another library under its name. Copy the plug-in from the release");
    }
  }

  // CheckPluginsIn passes over everything that is not a file, so a folder with a build's name has
  // to be looked for separately. Only the game's folder is searched for one.
  void ReportPluginNamesThatAreFolders() {
    for (const Build build : {Build::Nitro, Build::BoostLegacy}) {
      const fs::directory_entry* entry = top_.Find(BuildText(build));
      if (!IsFolder(entry)) continue;
      Add(kPluginsTopic, Severity::Error, "plugin-is-folder",
          Utf8Name(entry->path()) +
              " is a folder, not the plug-in: no loader loads a folder. Move the " +
              BuildText(build) + " inside it into the game's folder in the folder's place");
    }
  }

  // Only copies that will (or may) run count: a copy that cannot load was reported for its own
  // reason.
  void ReportSeveralCopies(const std::vector<const PluginFile*>& running) {
    std::vector<std::string> names;
    bool bothBuilds = false;
    for (const PluginFile* plugin : running) {
      names.push_back(plugin->name);
      // One copy that differs from the first is enough: nitro, nitro, boostlegacy is reported as
      // both builds, and two of the same as several copies.
      bothBuilds = bothBuilds || plugin->build != running.front()->build;
    }
    Add(kPluginsTopic, Severity::Error, bothBuilds ? "both-builds" : "several-copies",
        (bothBuilds ? "both builds are installed (" : "the plug-in is installed more than once (") +
            Joined(names) + "): the game would run the boost twice. Keep exactly one of them");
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
      // The exports may be relied on here because the absent hook and the broken one were handled
      // above.
      const bool alternate = hook_.exports.contains(kAlternateLookup);
      Add(kHookTopic, Severity::Ok, "hook",
          std::string(kHookName) + ": a 32-bit library " +
              (alternate ? "with the alternate native lookup (both builds can use it)"
                         : "without the alternate native lookup (only boostlegacy can use it)"));
    }
  }

  void CheckWorkingFolder() {
    CheckSettings();
    for (const Sound& sound : kSounds) CheckSound(sound);
    for (const auto& [subfolder, listing] : subfolders_) {
      // These constants go to Find as they are, so they must stay in lower case.
      for (const char* name : {kSettingsName, kSounds[0].name, kSounds[1].name}) {
        const fs::directory_entry* entry = listing.Find(name);
        if (!IsFile(entry)) continue;
        Add(kFilesTopic, Severity::Warning, "never-read",
            subfolder + "\\" + Utf8Name(entry->path()) +
                " is never read: the plug-in reads its settings and sounds from the game's "
                "folder, whatever folder it is in itself. Move the file into the game's folder");
      }
    }
  }

  // Files of the game's folder that hold the plug-in's settings, or are the file of that name.
  void CheckSettings() {
    // Kept as a pointer for the last test of this method, which must tell "nothing of that name"
    // from "there, but not usable".
    const fs::directory_entry* settings = top_.Find(kSettingsName);
    if (IsFolder(settings)) {
      Add(kFilesTopic, Severity::Error, "settings-is-folder",
          Utf8Name(settings->path()) +
              " is a folder, not the settings file, so every setting takes its default. Move "
              "the nitro.ini inside it into the game's folder in the folder's place");
    } else if (IsFile(settings)) {
      // Opened only to learn whether it can be read. The path goes into the report only then, so a
      // set settingsFile means the file could be opened at this point.
      if (OpenFileBytes(settings->path())) {
        report_.settingsFile = settings->path();
        Add(kFilesTopic, Severity::Ok, "settings", "nitro.ini: the settings, reported below");
      } else {
        Add(kFilesTopic, Severity::Error, "settings-unreadable",
            "nitro.ini cannot be read, so every setting takes its default. Copy it from the "
            "release again, or give it back the permission to be read");
      }
    }
    // Decides how much a misnamed file matters: beside a readable nitro.ini it is a leftover worth
    // a warning; without one it is the reason the settings have no effect, and an error.
    const bool settingsRead = report_.settingsFile.has_value();
    bool renamed = false;
    for (const auto& [lowerName, entry] : top_.entries) {
      // LooksLikeSettings comes last because it may have to open the file.
      if (lowerName == kSettingsName || !IsFile(&entry) || !LooksLikeSettings(lowerName, entry)) {
        continue;
      }
      renamed = true;
      const std::string name = Utf8Name(entry.path());
      const std::string hidden =
          EndsWith(lowerName, ".txt")
              ? " (Windows hides the .txt at its end unless file name extensions are shown)"
              : "";
      if (settingsRead) {
        Add(kFilesTopic, Severity::Warning, "settings-renamed",
            name + " holds settings for the plug-in" + hidden +
                ", but it is never read: the plug-in reads only nitro.ini. Move what you want "
                "from it into nitro.ini and delete it");
      } else {
        Add(kFilesTopic, Severity::Error, "settings-renamed",
            name + " holds settings for the plug-in" + hidden +
                ", but the plug-in reads only nitro.ini, so every setting takes its default. "
                "Rename it to nitro.ini");
      }
    }
    // Said only when nothing else explains the defaults: a folder, an unreadable file or a renamed
    // one has been reported already.
    if (!settings && !renamed) {
      Add(kFilesTopic, Severity::Note, "settings-missing",
          "no nitro.ini: every setting takes its default");
    }
  }

  static bool LooksLikeSettings(const std::string& lowerName, const fs::directory_entry& entry) {
    // The name is proof enough here: "nitro.ini.txt" and "nitro (1).ini" are accepted unopened.
    // Other .ini and .txt files have to show a telling section within their first 65536 bytes.
    if (NameAsReleased(lowerName) == kSettingsName) return true;
    if (!EndsWith(lowerName, ".ini") && !EndsWith(lowerName, ".txt")) return false;
    return HoldsSettings(HeadOf(entry.path(), kTextHead));
  }

  // PlaySound, asked without SND_NODEFAULT for a file it cannot find or play, plays the system's
  // default sound instead.
  void CheckSound(const Sound& sound) {
    const std::string name = sound.name;
    // Starts with a colon so that it can follow any description of the fault, and ends with
    // "folder" so that the case of a folder in the way can add where the file goes.
    const std::string fallback = std::string(": ") + sound.when +
                                 ", Windows plays its default sound in its place. Copy " + name +
                                 " from the release into the game's folder";
    const fs::directory_entry* entry = top_.Find(name);
    if (!IsFile(entry)) {
      if (IsFolder(entry)) {
        Add(kFilesTopic, Severity::Warning, "sound-is-folder",
            name + " is a folder, not the sound" + fallback + " in the folder's place");
      } else if (const std::string renamed = RenamedCopy(name); !renamed.empty()) {
        Add(kFilesTopic, Severity::Warning, "sound-renamed",
            renamed + " is " + name + " under another name, which the plug-in never plays" + ": " +
                sound.when + ", Windows plays its default sound in its place. Rename it to " +
                name);
      } else {
        Add(kFilesTopic, Severity::Warning, "sound-missing", name + " is missing" + fallback);
      }
      return;
    }
    const std::unique_ptr<ByteSource> bytes = OpenFileBytes(entry->path());
    // A file that cannot be opened is given the same shape as one that fails the check, so both
    // end in the unplayable finding with their reason.
    const WaveCheck wave = bytes ? CheckWaveFile(*bytes) : WaveCheck{false, "it cannot be read"};
    if (wave.playable) {
      Add(kFilesTopic, Severity::Ok, "sound", name + ": " + wave.description);
    } else {
      Add(kFilesTopic, Severity::Warning, "sound-unplayable",
          name + " cannot be played (" + wave.description + ")" + fallback);
    }
  }

  // A playable wave file of the game's folder that is `name` with a hidden ".txt" or a " (1)".
  std::string RenamedCopy(const std::string& name) const {
    for (const auto& [lowerName, entry] : top_.entries) {
      // Compares with lower-case names, so `name` must be in lower case too. The file's own name
      // is skipped, because CheckSound has already ruled it out.
      if (lowerName == name || NameAsReleased(lowerName) != name || !IsFile(&entry)) continue;
      const std::unique_ptr<ByteSource> bytes = OpenFileBytes(entry.path());
      // A candidate that would not play is passed over, as renaming it would not bring the sound
      // back; the search then goes on in the order of the names.
      if (bytes && CheckWaveFile(*bytes).playable) return Utf8Name(entry.path());
    }
    return "";
  }

  Listing top_;
  // Each subfolder's name as spelled on disk, with its listing.
  std::vector<std::pair<std::string, Listing>> subfolders_;
  // Filled by FindLoaders and kept because the loader findings name these programs.
  std::vector<std::pair<std::string, PeImage>> programs_;
  // Bare names, to which ReportLoaders adds the sentence; the next list holds finished messages.
  std::vector<std::string> unloadedLoaders_;
  std::vector<std::string> wrongKindLoaders_;
  Hook hook_;
  bool oursFound_ = false;
  InstallationReport report_;
};

// The release's files found in a folder: the names to move.
std::vector<std::string> ReleaseFilesIn(const Listing& listing) {
  std::vector<std::string> names;
  for (const auto& [lowerName, entry] : listing.entries) {
    if (!IsFile(&entry)) continue;
    // Settings and sounds are known by name, a build by its content under any name. The names are
    // tested first, so only other files are read as images.
    const bool ours = lowerName == kSettingsName || lowerName == kSounds[0].name ||
                      lowerName == kSounds[1].name || BuildOf(ReadImage(entry.path()));
    if (ours) names.push_back(Utf8Name(entry.path()));
  }
  return names;
}

// The folder made absolute, without a separator at its end: its parent is the folder above.
fs::path Absolute(const fs::path& folder) {
  std::error_code error;
  // Normalising "C:\Game\." leaves "C:\Game\", which has no file name and whose parent would be
  // the folder itself, so the separator is taken off next. A bare root such as "C:\" has no
  // relative part and stays whole.
  fs::path absolute = fs::absolute(folder, error).lexically_normal();
  if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
  return absolute;
}

// The folder above, as the report names it.
std::string ShownParent(const fs::path& folder, const std::string& shownName) {
  const fs::path shown = PathFromUtf8(shownName).lexically_normal();
  // "games\one" can simply be cut to "games". A lone "one" has no parent in its text, and cutting
  // "." or ".." would not lead upward, so those are answered with the absolute path.
  if (shown.has_relative_path() && shown.filename() != ".." && shown.filename() != "." &&
      !shown.parent_path().empty()) {
    return Utf8(shown.parent_path());
  }
  return Utf8(Absolute(folder).parent_path());
}

}  // namespace

InstallationReport CheckInstallation(const fs::path& folder, const std::string& shownName) {
  Listing top = List(folder);
  // Must come before the search for a game, because an unreadable folder has an empty listing and
  // would otherwise be reported as one without a game.
  if (!top.readable) {
    InstallationReport report;
    report.folder = shownName;
    report.findings.push_back(
        {kGameTopic, Severity::Error, "folder-unreadable",
         "the folder cannot be read: check its name, or run the checker in the game's folder"});
    return report;
  }
  // The folder itself has precedence; the one above is read only when no game is here.
  if (HoldsGame(top)) return FolderCheck(std::move(top), shownName, {}).Run();

  const fs::path absolute = Absolute(folder);
  const fs::path above = absolute.parent_path();
  // A root has no folder above it. The empty Listing is not readable, so the test below fails and
  // the search ends with no game found.
  Listing parent = absolute.has_relative_path() ? List(above) : Listing{};
  const std::string here = Utf8(absolute.filename());
  if (parent.readable && HoldsGame(parent)) {
    InstallationReport report;
    std::vector<std::string> files = ReleaseFilesIn(top);
    // Added before the report is handed over, so it comes ahead of the findings on the game's
    // folder.
    report.findings.push_back(
        {kGameTopic, Severity::Error, "files-one-level-down",
         "the plug-in's files are in " + here +
             "\\ inside the game's folder, where nothing reads them: move them up one level, "
             "into the game's folder" +
             (files.empty() ? "" : " (" + Joined(files) + ")") +
             ". Of nitro.asi and boostlegacy.asi move only the one INSTALL.txt says you need"});
    // From here on the report is about the folder above, under that folder's name, so the plug-ins
    // and settings lying in the given folder are not counted as installed.
    return FolderCheck(std::move(parent), ShownParent(folder, shownName), std::move(report)).Run();
  }

  InstallationReport report;
  report.folder = shownName;
  report.findings.push_back(
      {kGameTopic, Severity::Error, "no-game",
       "no game here, nor in the folder above: neither ScriptHook.dll nor the game's program is "
       "in " +
           shownName +
           ", so no installation was checked. Put nitro-check.exe in the game's folder, beside "
           "the game's program, and run it there"});
  // The settings file is passed on even without a game, though gameFound is not set here. Unlike
  // in CheckSettings, it is not opened to see whether it can be read.
  if (const fs::directory_entry* settings = top.Find(kSettingsName); IsFile(settings)) {
    report.settingsFile = settings->path();
  }
  return report;
}

}  // namespace checker
