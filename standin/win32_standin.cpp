// The stand-ins for the four system functions: the settings reads are answered by the same
// reader as the real functions would answer them; keys and sounds belong to the host.
#include <optional>
#include <string>

#include "host/windows_api.h"
#include "standin/platform_backend.h"
#include "standin/private_profile.h"

namespace {

// The file is read afresh for every call, as the platform does. The answers depend on its bytes
// alone, so the parse of the bytes read last is kept: a plug-in's hundreds of reads of one big
// file parse it once. (The simulated host and the page run the plug-in on one thread.) A file
// that cannot be read answers as an empty one: every lookup gets its default.
const private_profile::Profile& SettingsFile(const char* fileName) {
  static std::string lastBytes;
  static std::optional<private_profile::Profile> lastProfile;
  std::string bytes = private_profile::ReadFileBytes(fileName).value_or("");
  if (!lastProfile || bytes != lastBytes) {
    lastProfile.emplace(bytes);
    lastBytes = std::move(bytes);
  }
  return *lastProfile;
}

}  // namespace

std::uint32_t GetPrivateProfileIntA(const char* section, const char* key, std::int32_t defaultValue,
                                    const char* fileName) {
  const std::uint32_t answer = SettingsFile(fileName).Int(section, key, defaultValue);
  if (auto* host = CurrentPlatformBackend()) {
    host->ProfileIntRead(section, key, defaultValue, fileName, answer);
  }
  return answer;
}

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key,
                                       const char* defaultValue, char* buffer, std::uint32_t size,
                                       const char* fileName) {
  const std::uint32_t copied =
      SettingsFile(fileName).String(section, key, defaultValue, buffer, size);
  if (auto* host = CurrentPlatformBackend()) {
    host->ProfileStringRead(section, key, defaultValue, size, fileName, size > 0 ? buffer : "");
  }
  return copied;
}

std::int16_t GetAsyncKeyState(std::int32_t virtualKey) {
  auto* host = CurrentPlatformBackend();
  return host ? host->KeyState(virtualKey) : 0;
}

std::int32_t PlaySoundA(const char* sound, void* module, std::uint32_t flags) {
  auto* host = CurrentPlatformBackend();
  return host ? host->PlaySound(sound, module, flags) : 0;
}
