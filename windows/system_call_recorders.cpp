// The recording replacements of the four system functions, each passed to the current backend.
#include "windows/system_call_recorders.h"

#include <windows.h>

#include <cstring>

#include "standin/platform_backend.h"

namespace {

// The system's answer is taken first and returned unchanged; the backend, if one is set, only sees
// it together with the arguments.
UINT WINAPI RecordedProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  const UINT answer = GetPrivateProfileIntA(section, key, defaultValue, fileName);
  if (auto* host = CurrentPlatformBackend()) {
    host->ProfileIntRead(section, key, defaultValue, fileName, answer);
  }
  return answer;
}

DWORD WINAPI RecordedProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                   DWORD size, LPCSTR fileName) {
  const DWORD copied = GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
  if (auto* host = CurrentPlatformBackend()) {
    // A buffer of size zero has no room even for the terminator and can't be read as a string, so
    // the host is shown an empty one.
    host->ProfileStringRead(section, key, defaultValue, size, fileName, size > 0 ? buffer : "");
  }
  return copied;
}

// Never asks the system: without a backend, the key reads as up.
SHORT WINAPI SimulatedKeyState(int virtualKey) {
  auto* host = CurrentPlatformBackend();
  return host ? host->KeyState(virtualKey) : 0;
}

BOOL WINAPI SimulatedPlaySound(LPCSTR sound, HMODULE module, DWORD flags) {
  auto* host = CurrentPlatformBackend();
  return host ? host->PlaySound(sound, module, flags) : FALSE;
}

struct Recorder {
  const char* importName;
  // Held untyped because the signatures differ; each function must keep the parameters and WINAPI
  // convention of the import it replaces, or the caller's stack breaks.
  void* replacement;
};

const Recorder kRecorders[] = {
    {"GetPrivateProfileIntA", reinterpret_cast<void*>(&RecordedProfileInt)},
    {"GetPrivateProfileStringA", reinterpret_cast<void*>(&RecordedProfileString)},
    {"GetAsyncKeyState", reinterpret_cast<void*>(&SimulatedKeyState)},
    {"PlaySoundA", reinterpret_cast<void*>(&SimulatedPlaySound)},
};

}  // namespace

// Names match exactly, case included: "PlaySoundA" gives SimulatedPlaySound, "PlaySoundW" gives
// nullptr.
void* SystemCallRecorder(const char* importName) {
  for (const Recorder& recorder : kRecorders) {
    if (std::strcmp(recorder.importName, importName) == 0) return recorder.replacement;
  }
  return nullptr;
}
