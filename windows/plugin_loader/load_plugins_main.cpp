// load-plugins.exe, the stand-in game: started in a game's folder, it has the stand-in loader
// it imports load that folder's plug-ins and print the outcome of each.
#include <windows.h>

#include <string>

#include "windows/plugin_loader/plugin_loader.h"

int main() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return 1;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  LoadPlugins(path.substr(0, path.find_last_of(L'\\')).c_str());
  return 0;
}
