// The stand-ins for the four system functions: the settings reads are answered by the same
// reader as the real functions would answer them; keys and sounds belong to the host.
#include "host/windows_api.h"
#include "standin/platform_backend.h"
#include "standin/private_profile.h"

std::uint32_t GetPrivateProfileIntA(const char* section, const char* key, std::int32_t defaultValue,
                                    const char* fileName) {
  const std::uint32_t answer = private_profile::GetInt(section, key, defaultValue, fileName);
  if (auto* host = CurrentPlatformBackend()) {
    host->ProfileIntRead(section, key, defaultValue, fileName, answer);
  }
  return answer;
}

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key,
                                       const char* defaultValue, char* buffer, std::uint32_t size,
                                       const char* fileName) {
  const std::uint32_t copied =
      private_profile::GetString(section, key, defaultValue, buffer, size, fileName);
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
