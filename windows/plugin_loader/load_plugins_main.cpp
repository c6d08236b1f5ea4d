// load-plugins.exe, the stand-in game: started in a game's folder, it has the stand-in loader
// beside it load that folder's plug-ins and print the outcome of each.
#include <windows.h>

#include <string>

#include "windows/plugin_loader/plugin_loader.h"

int main() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return 1;
  const std::string program(path, length);
  LoadPlugins(program.substr(0, program.find_last_of('\\')).c_str());
  return 0;
}
