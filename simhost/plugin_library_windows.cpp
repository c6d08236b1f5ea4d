// The plug-in loader on Windows: LoadLibrary and FreeLibrary, which call the library's entry
// themselves. The system loader tells the harness when the library is mapped and its imports are
// bound, before its start-up code runs (a DLL load notification). At that moment the harness
// points the plug-in's import-table entries of the four system functions at its recorders, so
// that the settings reads of the static initialisation are seen too, and routes the library's
// entry point through an observer, so that each of its returns is reported as it happens. The
// plug-in exports nothing, so the entry point is found in the image's header: the runtime's
// start-up routine, which calls DllMain for every reason, after the static initialisation for
// process attach and before the static destructors for process detach.
#include <windows.h>
#include <winternl.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "simhost/plugin_library.h"
#include "windows/system_call_recorders.h"

namespace sim {
namespace {

constexpr ULONG kDllLoaded = 1;

struct DllNotification {
  ULONG flags;
  const UNICODE_STRING* fullName;
  const UNICODE_STRING* baseName;
  void* base;
  ULONG size;
};
using NotificationCallback = void(CALLBACK*)(ULONG reason, const DllNotification* data,
                                             void* context);
using RegisterNotification = LONG(NTAPI*)(ULONG flags, NotificationCallback callback, void* context,
                                          void** cookie);
using UnregisterNotification = LONG(NTAPI*)(void* cookie);

template <typename Function>
Function LoaderFunction(const char* name) {
  const FARPROC function = GetProcAddress(GetModuleHandleA("ntdll.dll"), name);
  if (function == nullptr) throw std::runtime_error(std::string("the system has no ") + name);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(function));
}

// The entry is routed by a jump written over its first bytes. To run the entry, the jump is
// lifted for the duration of the call: the plug-in runs on one thread and never re-enters it.
constexpr std::size_t kJumpSize = 5;
constexpr std::uint8_t kJumpOpcode = 0xE9;
using Code = std::array<std::uint8_t, kJumpSize>;

struct EntryRoute {
  std::uint8_t* entry = nullptr;
  Code original{};
  Code jump{};
  const EntryObserver* observer = nullptr;
};

EntryRoute route;
std::wstring loadingName;  // the file name of the library being opened

void WriteProtected(void* at, const void* bytes, std::size_t size) {
  DWORD previous = 0;
  VirtualProtect(at, size, PAGE_EXECUTE_READWRITE, &previous);
  std::memcpy(at, bytes, size);
  VirtualProtect(at, size, previous, &previous);
  FlushInstructionCache(GetCurrentProcess(), at, size);
}

std::int32_t SIM_ENTRY_CALL ObservedEntry(void* module, std::uint32_t reason, void* reserved) {
  WriteProtected(route.entry, route.original.data(), kJumpSize);
  const std::int32_t answer = reinterpret_cast<PluginEntry>(route.entry)(module, reason, reserved);
  WriteProtected(route.entry, route.jump.data(), kJumpSize);
  (*route.observer)(reason, answer);
  return answer;
}

template <typename T>
T* At(HMODULE module, DWORD offset) {
  return reinterpret_cast<T*>(reinterpret_cast<std::uint8_t*>(module) + offset);
}

const IMAGE_NT_HEADERS* HeadersOf(HMODULE module) {
  return At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
}

void RouteEntry(HMODULE module) {
  const DWORD entry = HeadersOf(module)->OptionalHeader.AddressOfEntryPoint;
  if (entry == 0) return;
  route.entry = At<std::uint8_t>(module, entry);
  std::memcpy(route.original.data(), route.entry, kJumpSize);
  const auto target = reinterpret_cast<std::uintptr_t>(&ObservedEntry);
  const auto distance = target - (reinterpret_cast<std::uintptr_t>(route.entry) + kJumpSize);
  route.jump[0] = kJumpOpcode;
  std::memcpy(&route.jump[1], &distance, sizeof(std::uint32_t));
  WriteProtected(route.entry, route.jump.data(), kJumpSize);
}

// Every import-table entry of the plug-in that names one of the recorded system functions is
// pointed at the recorder, whichever library it was bound to.
void RedirectSystemImports(HMODULE module) {
  const IMAGE_DATA_DIRECTORY& imports =
      HeadersOf(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  for (auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
       library->Name != 0; ++library) {
    const auto* names = At<IMAGE_THUNK_DATA>(module, library->OriginalFirstThunk);
    auto* slots = At<IMAGE_THUNK_DATA>(module, library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = At<IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData);
      void* recorder = SystemCallRecorder(reinterpret_cast<const char*>(byName->Name));
      if (recorder == nullptr) continue;
      const auto address = reinterpret_cast<decltype(slots->u1.Function)>(recorder);
      WriteProtected(&slots->u1.Function, &address, sizeof address);
    }
  }
}

bool IsLoadingLibrary(const UNICODE_STRING& name) {
  const std::size_t length = name.Length / sizeof(wchar_t);
  return length == loadingName.size() &&
         _wcsnicmp(name.Buffer, loadingName.c_str(), loadingName.size()) == 0;
}

void CALLBACK OnLibraryMapped(ULONG reason, const DllNotification* data, void*) {
  if (reason != kDllLoaded || route.entry != nullptr || !IsLoadingLibrary(*data->baseName)) {
    return;
  }
  const auto module = static_cast<HMODULE>(data->base);
  RedirectSystemImports(module);
  RouteEntry(module);
}

std::wstring FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return std::wstring(name.begin(), name.end());
}

}  // namespace

PluginLibrary::~PluginLibrary() {
  if (module_ != nullptr) FreeLibrary(static_cast<HMODULE>(module_));
}

void PluginLibrary::Open(const std::string& path, EntryObserver observer) {
  if (module_ != nullptr) throw std::logic_error("a plug-in is already loaded");
  static const auto registerNotification =
      LoaderFunction<RegisterNotification>("LdrRegisterDllNotification");
  static const auto unregisterNotification =
      LoaderFunction<UnregisterNotification>("LdrUnregisterDllNotification");
  observer_ = std::move(observer);
  route = EntryRoute{};
  route.observer = &observer_;
  loadingName = FileNameOf(path);

  void* cookie = nullptr;
  if (registerNotification(0, &OnLibraryMapped, nullptr, &cookie) != 0) {
    throw std::runtime_error("cannot watch the system loader");
  }
  const HMODULE module = LoadLibraryA(path.c_str());
  const DWORD error = GetLastError();
  unregisterNotification(cookie);
  if (module == nullptr) {
    throw std::runtime_error("cannot load " + path + ": system error " + std::to_string(error));
  }
  if (route.entry == nullptr) {
    FreeLibrary(module);
    throw std::runtime_error(path + " has no entry point");
  }
  module_ = module;
  entry_ = reinterpret_cast<PluginEntry>(route.entry);
  path_ = path;
}

void PluginLibrary::Close() {
  if (module_ == nullptr) return;
  FreeLibrary(static_cast<HMODULE>(module_));
  module_ = nullptr;
  entry_ = nullptr;
  route = EntryRoute{};
  if (GetModuleHandleW(FileNameOf(path_).c_str()) != nullptr) {
    throw std::runtime_error(path_ + " stayed loaded after closing");
  }
}

std::int32_t PluginLibrary::CallEntry(std::uint32_t reason) {
  return entry_(module_, reason, nullptr);
}

}  // namespace sim
