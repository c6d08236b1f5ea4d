// The stand-in plug-in loader: lists the .asi files of the game's folder and of its subfolder
// scripts, and loads each with LoadLibraryW, keeping it loaded, as a loader does for the game's
// whole run. Which folders it reads is its own choice, as it is every real loader's; it shares
// nothing with the checker, and takes every path in UTF-16 as the system holds it.
//
// Windows refuses a library when a name it imports is not exported by the library it names. Wine
// loads it anyway, with that import bound to a stub that fails when called. So after a load the
// loader asks the system for every name the plug-in imports, and counts a load in which one of
// them is not what the system bound as a failed load, as Windows reports it.
#include "windows/plugin_loader/plugin_loader.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The folders this loader reads, relative to the game's folder.
constexpr const wchar_t* kPluginFolders[] = {L"", L"scripts\\"};

// The first import of a loaded library that the system did not bind to the export it names;
// empty when every import is bound. Only imports by name, read from the table of names that the
// loader leaves as it found it.
std::string FirstUnboundImport(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return "";
  for (auto* library =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    if (library->OriginalFirstThunk == 0) continue;
    const HMODULE exporter = GetModuleHandleA(reinterpret_cast<const char*>(base + library->Name));
    const auto* name =
        reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + library->OriginalFirstThunk);
    const auto* bound = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + library->FirstThunk);
    for (; name->u1.AddressOfData != 0; ++name, ++bound) {
      if (IMAGE_SNAP_BY_ORDINAL32(name->u1.Ordinal)) continue;
      const char* function =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData)->Name;
      const FARPROC exported = exporter ? GetProcAddress(exporter, function) : nullptr;
      if (reinterpret_cast<DWORD>(exported) != bound->u1.Function) return function;
    }
  }
  return "";
}

// The report's lines are UTF-8, whatever the console's code page.
std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();
  return utf8;
}

void LoadPlugin(const std::wstring& path, const std::string& name) {
  const HMODULE plugin = LoadLibraryW(path.c_str());
  if (plugin == nullptr) {
    std::printf("%s: does not load (error %lu)\n", name.c_str(), GetLastError());
    return;
  }
  const std::string unbound = FirstUnboundImport(plugin);
  if (unbound.empty()) {
    std::printf("%s: loads\n", name.c_str());
  } else {
    std::printf("%s: does not load (no %s to bind)\n", name.c_str(), unbound.c_str());
    FreeLibrary(plugin);
  }
}

int LoadPluginsIn(const std::wstring& folder, const std::wstring& relative) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + relative + L"*.asi").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring name = relative + found.cFileName;
    LoadPlugin(folder + name, Utf8(name));
    ++count;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return count;
}

}  // namespace

int LoadPlugins(const wchar_t* folder) {
  // A failed load reports its error to the caller instead of in a message box.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  std::wstring base = folder;
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  int count = 0;
  for (const wchar_t* relative : kPluginFolders) count += LoadPluginsIn(base, relative);
  std::fflush(stdout);
  return count;
}
