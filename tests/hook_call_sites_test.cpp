// The script hook rewrites each call instruction that reaches SpeedyInvoke into a direct call of
// the first native it served. This test reads the Windows plug-ins as built (stripped, and with
// their symbols), as shipped in the release zip, and natives.cpp built alone at every
// optimisation level, as the hook would meet them: every call of SpeedyInvoke must be
// `call dword ptr [import slot]` with one constant hash pushed for it, and the hashes must be
// exactly the natives the simulated host knows by hash. A hand-made library whose hash is stored
// before a join point shows that the reading refuses one, in both of objdump's formats.
//
// Usage: hook_call_sites_test OBJDUMP [--cmake=CMAKE --zip=RELEASE_ZIP] [--fixture=DLL]... FILE...
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "simhost/native_catalogue.h"
#include "tests/run_program.h"

namespace {

std::string objdump;
std::string cmake;
std::filesystem::path releaseZip;
std::vector<std::filesystem::path> builtFiles;
std::vector<std::filesystem::path> fixtures;

std::uint32_t Hex(const std::string& text) {
  return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// ---- Reading a disassembly ----------------------------------------------------------------

struct Instruction {
  std::uint32_t address;
  std::string mnemonic;
  std::string operands;
};

// objdump -d lines: "address:<tab>bytes<tab>mnemonic operands"; a long instruction's bytes go on
// over lines of their own, which carry no mnemonic.
std::vector<Instruction> ParseDisassembly(const std::string& text) {
  static const std::regex line(R"(^ *([0-9a-f]+):\t[0-9a-f ]+\t(\S+) *(.*)$)");
  std::vector<Instruction> instructions;
  std::istringstream lines(text);
  std::smatch match;
  for (std::string entry; std::getline(lines, entry);) {
    if (std::regex_match(entry, match, line)) {
      instructions.push_back({Hex(match[1]), match[2], match[3]});
    }
  }
  return instructions;
}

// Where a jump or call of the code lands: a call site's hash must be set on the way from there.
// objdump writes a target as `0x67b4251b` in a stripped file and as `67b4251b <_Site+0xb>` where
// it has symbols.
std::set<std::uint32_t> BranchTargets(const std::vector<Instruction>& code) {
  static const std::regex target(R"(^(?:0x)?([0-9a-f]+)(?: <[^>]*>)?$)");
  std::set<std::uint32_t> targets;
  std::smatch match;
  for (const Instruction& instruction : code) {
    if ((instruction.mnemonic[0] == 'j' || instruction.mnemonic == "call") &&
        std::regex_match(instruction.operands, match, target)) {
      targets.insert(Hex(match[1]));
    }
  }
  return targets;
}

// ---- Finding the hash each call site pushes ------------------------------------------------

struct CallSite {
  std::uint32_t address;
  std::optional<std::uint32_t> hash;
  std::string problem;  // empty when the hash is a constant of this call alone
};

std::optional<int> StackOffset(const std::string& operand) {
  static const std::regex stack(R"(^(0x[0-9a-f]+)?\(%esp\)$)");
  std::smatch match;
  if (!std::regex_match(operand, match, stack)) return std::nullopt;
  return match[1].matched ? static_cast<int>(Hex(match[1].str().substr(2))) : 0;
}

// The hash is the call's second stack argument, 4 bytes above the stack pointer at the call.
// Walking back through the straight-line code before the call, the first instruction that writes
// that stack word must store a constant there; a branch target, a call or a change of the stack
// pointer that cannot be followed on the way means the hash is not this call's own constant.
CallSite FindHash(const std::vector<Instruction>& code, std::size_t callIndex,
                  const std::set<std::uint32_t>& branchTargets) {
  static const std::regex move(R"(^(mov|movl) +(\$0x([0-9a-f]+)|[^,]+),(.+)$)");
  static const std::regex push(R"(^(\$0x([0-9a-f]+)|.+)$)");
  static const std::regex adjust(R"(^\$0x([0-9a-f]+),%esp$)");
  CallSite site{code[callIndex].address, std::nullopt, {}};
  int offset = 4;
  std::smatch match;
  for (std::size_t index = callIndex; index-- > 0;) {
    const Instruction& instruction = code[index];
    const std::string text = instruction.mnemonic + " " + instruction.operands;
    if (branchTargets.contains(code[index + 1].address)) {
      site.problem = "the hash is set before a branch target";
      return site;
    }
    if (std::regex_match(text, match, move) && StackOffset(match[4]) == offset) {
      if (match[3].matched) {
        site.hash = Hex(match[3]);
      } else {
        site.problem = "the hash is stored from " + match[2].str();
      }
      return site;
    }
    if (instruction.mnemonic == "push") {
      if (offset == 0) {
        if (std::regex_match(instruction.operands, match, push) && match[2].matched) {
          site.hash = Hex(match[2]);
        } else {
          site.problem = "the hash is pushed from " + instruction.operands;
        }
        return site;
      }
      offset -= 4;
      continue;
    }
    if ((instruction.mnemonic == "sub" || instruction.mnemonic == "add") &&
        std::regex_match(instruction.operands, match, adjust)) {
      offset += (instruction.mnemonic == "add" ? 1 : -1) * static_cast<int>(Hex(match[1]));
      if (offset < 0) break;
      continue;
    }
    if (instruction.mnemonic == "call" || instruction.mnemonic[0] == 'j' ||
        instruction.mnemonic.starts_with("ret") || instruction.mnemonic == "pop" ||
        instruction.operands.ends_with("%esp")) {
      break;
    }
  }
  site.problem = "no constant hash is stored for the call";
  return site;
}

// ---- A plug-in file as the hook meets it ---------------------------------------------------

// The address of the import slot that holds SpeedyInvoke: the image base, plus the first-thunk
// address of ScriptHook.dll's import descriptor, plus four bytes per name listed before it.
std::uint32_t SpeedyInvokeSlot(const std::string& headers) {
  static const std::regex imageBase(R"(ImageBase\s+([0-9a-fA-F]+))");
  static const std::regex descriptor(
      R"(^ ([0-9a-f]{8})\t[0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8} ([0-9a-f]{8})$)");
  static const std::regex member(R"(^\t[0-9a-f]+\t +\d+  (\S+)$)");
  std::smatch match;
  if (!std::regex_search(headers, match, imageBase)) throw std::runtime_error("no image base");
  const std::uint32_t base = Hex(match[1]);
  std::istringstream lines(headers);
  std::uint32_t firstThunk = 0;
  bool inHook = false;
  std::uint32_t index = 0;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, match, descriptor)) {
      firstThunk = Hex(match[2]);
      inHook = false;
    } else if (line == "\tDLL Name: ScriptHook.dll") {
      inHook = true;
      index = 0;
    } else if (inHook && std::regex_match(line, match, member)) {
      if (match[1] == "?SpeedyInvoke@NativeInvoke@@CAXPAVNativeContext@@I@Z") {
        return base + firstThunk + 4 * index;
      }
      ++index;
    }
  }
  throw std::runtime_error("the file does not import SpeedyInvoke");
}

struct Findings {
  std::vector<CallSite> calls;
  std::vector<std::string> otherUses;  // instructions that name the slot without calling it
};

Findings FindSpeedyInvokeCalls(std::uint32_t slot, const std::vector<Instruction>& code) {
  char slotText[16];
  std::snprintf(slotText, sizeof slotText, "0x%x", slot);
  const std::string directCall = std::string("*") + slotText;
  const std::set<std::uint32_t> targets = BranchTargets(code);
  Findings findings;
  for (std::size_t index = 0; index < code.size(); ++index) {
    const Instruction& instruction = code[index];
    if (instruction.mnemonic == "call" && instruction.operands == directCall) {
      findings.calls.push_back(FindHash(code, index, targets));
    } else if (instruction.operands.find(slotText) != std::string::npos) {
      char address[16];
      std::snprintf(address, sizeof address, "%08x", instruction.address);
      findings.otherUses.push_back(std::string(address) + ": " + instruction.mnemonic + " " +
                                   instruction.operands);
    }
  }
  return findings;
}

Findings ReadPluginFile(const std::filesystem::path& file) {
  const std::uint32_t slot = SpeedyInvokeSlot(RunProgram(objdump, {"-p", file.string()}).output);
  return FindSpeedyInvokeCalls(slot,
                               ParseDisassembly(RunProgram(objdump, {"-d", file.string()}).output));
}

std::string Name(std::uint32_t hash) {
  const sim::NativeSignature* native = sim::FindNative(hash);
  char text[64];
  std::snprintf(text, sizeof text, "%s (0x%08X)", native ? native->name.data() : "unknown", hash);
  return text;
}

void ExpectOneConstantHashPerCall(const std::filesystem::path& file) {
  SCOPED_TRACE(file.filename().string());
  const Findings findings = ReadPluginFile(file);
  for (const std::string& use : findings.otherUses) {
    ADD_FAILURE() << "SpeedyInvoke's import slot is used by another instruction than a call of "
                     "its own: "
                  << use;
  }
  std::set<std::uint32_t> called;
  for (const CallSite& call : findings.calls) {
    if (!call.problem.empty()) {
      ADD_FAILURE() << "the call of SpeedyInvoke at " << std::hex << call.address << ": "
                    << call.problem;
    }
    if (call.hash) called.insert(*call.hash);
  }
  std::set<std::uint32_t> catalogue;
  for (const sim::NativeSignature& native : sim::NativeCatalogue()) catalogue.insert(native.hash);
  for (std::uint32_t hash : catalogue) {
    EXPECT_TRUE(called.contains(hash)) << "no call of " << Name(hash);
  }
  for (std::uint32_t hash : called) {
    EXPECT_TRUE(catalogue.contains(hash)) << "a call of " << Name(hash);
  }
}

// The plug-ins as built, stripped as shipped and with their symbols, and natives.cpp built alone
// at every optimisation level a Windows build allows: whatever the optimiser inlines or keeps
// apart, each native keeps a call instruction of its own.
class BuiltFile : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(BuiltFile, EveryCallOfTheHookCarriesItsOwnConstantHash) {
  ExpectOneConstantHashPerCall(GetParam());
}

INSTANTIATE_TEST_SUITE_P(PluginsAndNatives, BuiltFile, testing::ValuesIn(builtFiles),
                         [](const auto& file) {
                           std::string name = file.param.parent_path().filename().string() + "_" +
                                              file.param.stem().string();
                           std::erase_if(name, [](char c) { return !std::isalnum(c); });
                           return name;
                         });

// The files in the release zip, which is built with the preview page.
class ShippedPlugin : public testing::TestWithParam<const char*> {};

TEST_P(ShippedPlugin, EveryCallOfTheHookCarriesItsOwnConstantHash) {
  if (releaseZip.empty()) GTEST_SKIP() << "no release zip given";
  std::string folder =
      (std::filesystem::temp_directory_path() / "nitro-call-sites-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  RunProgram(cmake, {"-E", "tar", "xf", releaseZip.string()}, {.folder = folder});
  std::optional<std::filesystem::path> plugin;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().filename() == GetParam()) plugin = entry.path();
  }
  if (plugin) {
    ExpectOneConstantHashPerCall(*plugin);
  } else {
    ADD_FAILURE() << GetParam() << " is not in " << releaseZip;
  }
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, ShippedPlugin, testing::Values("nitro.asi", "boostlegacy.asi"),
                         [](const auto& plugin) { return std::string(plugin.param).substr(0, 5); });

// A library made by hand with the shape a merged call gives: two paths store different hashes
// and join just before one call of the hook. Read stripped and with its symbols, the call must be
// found and its hash refused.
TEST(CallSiteFixture, AHashStoredBeforeAJoinIsRefusedInBothFormats) {
  ASSERT_FALSE(fixtures.empty());
  for (const auto& fixture : fixtures) {
    SCOPED_TRACE(fixture.string());
    const Findings findings = ReadPluginFile(fixture);
    ASSERT_EQ(findings.calls.size(), 1u);
    EXPECT_EQ(findings.calls[0].problem, "the hash is set before a branch target");
  }
}

// The reading itself, on code of the shape a shared helper gives: the hash comes from a register.
TEST(CallSiteReading, AHashFromARegisterOrAcrossABranchIsNotTheCallsOwn) {
  const struct {
    const char* what;
    const char* code;
    std::optional<std::uint32_t> hash;
  } cases[] = {
      {"a constant stored",
       " 10:\t89 1c 24\tmov    %ebx,(%esp)\n"
       " 13:\tc7 44 24 04 ea 48 c6 1c\tmovl   $0x1cc648ea,0x4(%esp)\n"
       " 1b:\tff 15 c4 71 31 70\tcall   *0x703171c4\n",
       0x1CC648EA},
      {"a constant pushed",
       " 10:\t68 ea 48 c6 1c\tpush   $0x1cc648ea\n"
       " 15:\t53\tpush   %ebx\n"
       " 16:\tff 15 c4 71 31 70\tcall   *0x703171c4\n",
       0x1CC648EA},
      {"a hash from a register",
       " 10:\t89 44 24 04\tmov    %eax,0x4(%esp)\n"
       " 14:\tff 15 c4 71 31 70\tcall   *0x703171c4\n",
       std::nullopt},
      {"a constant stored before a branch target, in a stripped file",
       " 10:\tc7 44 24 04 ea 48 c6 1c\tmovl   $0x1cc648ea,0x4(%esp)\n"
       " 18:\t89 1c 24\tmov    %ebx,(%esp)\n"
       " 1b:\tff 15 c4 71 31 70\tcall   *0x703171c4\n"
       " 21:\teb ed\tjmp    0x18\n",
       std::nullopt},
      {"a constant stored before a branch target, in a file with symbols",
       "00000010 <_SharedSite>:\n"
       " 10:\tc7 44 24 04 ea 48 c6 1c\tmovl   $0x1cc648ea,0x4(%esp)\n"
       " 18:\t89 1c 24\tmov    %ebx,(%esp)\n"
       " 1b:\tff 15 c4 71 31 70\tcall   *0x703171c4\n"
       " 21:\teb ed\tjmp    18 <_SharedSite+0x8>\n",
       std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const Findings findings = FindSpeedyInvokeCalls(0x703171c4, ParseDisassembly(row.code));
    ASSERT_EQ(findings.calls.size(), 1u);
    EXPECT_EQ(findings.calls[0].hash, row.hash);
    EXPECT_EQ(findings.calls[0].problem.empty(), row.hash.has_value());
  }
  const Findings loaded = FindSpeedyInvokeCalls(
      0x703171c4, ParseDisassembly(" 10:\t8b 35 c4 71 31 70\tmov    0x703171c4,%esi\n"
                                   " 16:\tff d6\tcall   *%esi\n"));
  EXPECT_TRUE(loaded.calls.empty());
  EXPECT_EQ(loaded.otherUses.size(), 1u) << "a call through a register cannot be rewritten";
}

}  // namespace

int main(int argc, char** argv) {
  // The files are read before GoogleTest makes the tests over them.
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument.starts_with("--gtest")) continue;
    if (argument.starts_with("--cmake=")) {
      cmake = argument.substr(8);
    } else if (argument.starts_with("--zip=")) {
      releaseZip = std::filesystem::absolute(argument.substr(6));
    } else if (argument.starts_with("--fixture=")) {
      fixtures.emplace_back(argument.substr(10));
    } else if (objdump.empty()) {
      objdump = argument;
    } else {
      builtFiles.emplace_back(argument);
    }
  }
  testing::InitGoogleTest(&argc, argv);
  if (objdump.empty()) {
    std::fprintf(stderr,
                 "usage: %s OBJDUMP [--cmake=CMAKE --zip=RELEASE_ZIP] [--fixture=DLL]... FILE...\n",
                 argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
