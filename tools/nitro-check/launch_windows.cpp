// On Windows a console lists the processes attached to it. Started from a command prompt, the
// checker shares the console with the prompt; double-clicked or with a file dropped onto it, the
// system opens a console for the checker alone, and closes it when the checker ends.
#include <conio.h>
#include <windows.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "tools/nitro-check/installation_check.h"
#include "tools/nitro-check/launch.h"

namespace checker {
namespace {

bool IsConsole(DWORD handle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(handle), &mode) != 0;
}

bool ConsoleOpenedForUsAlone() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

std::string PathOfProgram() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return "";
  return std::string(path, length);
}

// The report is UTF-8. Handed to a console as bytes it shows as the console's code page and the
// C runtime make of them (under Wine an accented model name comes out as two wrong characters),
// so a stream that goes to a console writes whole lines as UTF-16 with WriteConsoleW, which every
// console shows as written.
class ConsoleText : public std::streambuf {
 public:
  explicit ConsoleText(DWORD handle) : console_(GetStdHandle(handle)) {}

 protected:
  int_type overflow(int_type character) override {
    if (traits_type::eq_int_type(character, traits_type::eof()))
      return traits_type::not_eof(character);
    pending_ += traits_type::to_char_type(character);
    if (character == '\n') WritePending();
    return character;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.find('\n') != std::string::npos) WritePending();
    return count;
  }
  int sync() override {
    WritePending();
    return 0;
  }

 private:
  void WritePending() {
    if (pending_.empty()) return;
    const int length = static_cast<int>(pending_.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, pending_.data(), length, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pending_.data(), length, wide.data(),
                        static_cast<int>(wide.size()));
    DWORD written = 0;
    WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    pending_.clear();
  }

  HANDLE console_;
  std::string pending_;
};

// Never destroyed: the standard streams are flushed after static objects are gone.
void WriteToConsole(std::ostream& stream, DWORD handle) {
  if (IsConsole(handle)) stream.rdbuf(new ConsoleText(handle));
}

}  // namespace

Launch DetectLaunch() {
  Launch launch;
  WriteToConsole(std::cout, STD_OUTPUT_HANDLE);
  WriteToConsole(std::cerr, STD_ERROR_HANDLE);
  if (!IsConsole(STD_OUTPUT_HANDLE)) return launch;  // to a file or a pipe: nobody reads a window
  if (!ConsoleOpenedForUsAlone()) return launch;
  launch.ownWindow = true;
  const std::string program = PathOfProgram();
  const std::string folder = program.substr(0, program.find_last_of("\\/") + 1);
  launch.defaultPath = folder + "nitro.ini";
  if (!folder.empty() && HoldsGame(folder, program)) {
    launch.gameFolder = std::filesystem::path(program).parent_path().string();  // C:\ at a root
  }
  return launch;
}

void HoldWindowOpen(const Launch& launch) {
  if (!launch.ownWindow) return;
  std::cout << "\nPress any key to close this window." << std::flush;
  _getch();
}

}  // namespace checker
