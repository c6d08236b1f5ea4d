// The four system functions the plug-in calls, and its library entry, declared once. On Windows
// they are the system's own; on Linux the simulated host's stand-ins answer them.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define WINAPI_CALL __attribute__((stdcall))
#if defined(WIN32_STANDIN_BUILD)
#define WINAPI_IMPORT
#else
#define WINAPI_IMPORT __declspec(dllimport)
#endif
#define PLUGIN_ENTRY_API
#else
#define WINAPI_CALL
#define WINAPI_IMPORT __attribute__((visibility("default")))
#define PLUGIN_ENTRY_API __attribute__((visibility("default")))
#endif

extern "C" {

// Reads an integer from an initialisation file: the default when the file, section or key is
// missing, 0 for text that does not begin with a number.
WINAPI_IMPORT std::uint32_t WINAPI_CALL GetPrivateProfileIntA(const char* section, const char* key,
                                                              std::int32_t defaultValue,
                                                              const char* fileName);

// Copies a value of an initialisation file into `buffer`, cut to `size` - 1 characters.
WINAPI_IMPORT std::uint32_t WINAPI_CALL GetPrivateProfileStringA(const char* section,
                                                                 const char* key,
                                                                 const char* defaultValue,
                                                                 char* buffer, std::uint32_t size,
                                                                 const char* fileName);

// Bit 15: the key is held now; bit 0: it was pressed since the previous query.
WINAPI_IMPORT std::int16_t WINAPI_CALL GetAsyncKeyState(std::int32_t virtualKey);

// Plays, loops or (with no name) stops the one wave sound of the process.
WINAPI_IMPORT std::int32_t WINAPI_CALL PlaySoundA(const char* sound, void* module,
                                                  std::uint32_t flags);

// The plug-in's library entry, called by the system loader with the reason code.
PLUGIN_ENTRY_API std::int32_t WINAPI_CALL DllMain(void* module, std::uint32_t reason,
                                                  void* reserved);
}
