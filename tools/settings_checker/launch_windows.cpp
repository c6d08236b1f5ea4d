// On Windows a console lists the processes attached to it. Started from a command prompt, the
// checker shares the console with the prompt; double-clicked or with a file dropped onto it, the
// system opens a console for the checker alone, and closes it when the checker ends.
#include <conio.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "tools/settings_checker/installation_check.h"
#include "tools/settings_checker/launch.h"

namespace checker {
namespace {

bool WritesToConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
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

UINT originalOutputCodePage = 0;

void RestoreOutputCodePage() {
  SetConsoleOutputCP(originalOutputCodePage);
}

// The report is UTF-8, so that a model name with an accent shows as written; the console gets
// its own code page back when the checker ends, for the programs that share it.
void ShowUtf8InConsole() {
  originalOutputCodePage = GetConsoleOutputCP();
  if (originalOutputCodePage == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  std::atexit(RestoreOutputCodePage);
}

}  // namespace

Launch DetectLaunch() {
  Launch launch;
  if (!WritesToConsole()) return launch;  // output to a file or a pipe: nobody reads a window
  ShowUtf8InConsole();
  if (!ConsoleOpenedForUsAlone()) return launch;
  launch.ownWindow = true;
  const std::string program = PathOfProgram();
  const std::string folder = program.substr(0, program.find_last_of("\\/") + 1);
  launch.defaultPath = folder + "nitro.ini";
  if (!folder.empty() && HoldsGame(folder, program)) {
    launch.gameFolder = folder.substr(0, folder.size() - 1);
  }
  return launch;
}

void HoldWindowOpen(const Launch& launch) {
  if (!launch.ownWindow) return;
  std::fputs("\nPress any key to close this window.", stdout);
  std::fflush(stdout);
  _getch();
}

}  // namespace checker
