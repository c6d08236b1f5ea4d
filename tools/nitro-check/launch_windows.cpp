// On Windows a console lists the processes attached to it. Started from a command prompt, the
// checker shares the console with the prompt; double-clicked or with a file dropped onto it, the
// system opens a console for the checker alone, and closes it when the checker ends. Paths and
// arguments are taken as the system holds them, in UTF-16, and turned into UTF-8 once.
#include <windows.h>
// These need windows.h first.
#include <conio.h>
#include <shellapi.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "tools/nitro-check/launch.h"
#include "tools/nitro-check/utf8_path.h"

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

// The program's path, also when it is longer than MAX_PATH; empty when the system gives none.
std::wstring PathOfProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

std::string Utf8Text(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return "";
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

std::vector<std::string> Utf8Arguments() {
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(
      CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  std::vector<std::string> utf8;
  if (!arguments) return utf8;
  for (int index = 0; index < count; ++index) utf8.push_back(Utf8Text(arguments.get()[index]));
  return utf8;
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

Launch DetectLaunch(int, char**) {
  Launch launch;
  launch.arguments = Utf8Arguments();
  WriteToConsole(std::cout, STD_OUTPUT_HANDLE);
  WriteToConsole(std::cerr, STD_ERROR_HANDLE);
  if (!IsConsole(STD_OUTPUT_HANDLE)) return launch;  // to a file or a pipe: nobody reads a window
  if (!ConsoleOpenedForUsAlone()) return launch;
  launch.ownWindow = true;
  const std::wstring program = PathOfProgram();
  if (!program.empty()) launch.folder = Utf8(std::filesystem::path(program).parent_path());
  return launch;
}

void HoldWindowOpen(const Launch& launch) {
  if (!launch.ownWindow) return;
  std::cout << "\nPress any key to close this window." << std::flush;
  _getch();
}

}  // namespace checker
