// The private-profile functions of the fuzz targets: the plug-in's only settings file is the one
// given to the linked plug-in's start, whatever name it asks for. These definitions take the
// place of the stand-in library's, which read the file.
#include "host/windows_api.h"
#include "linked/linked_plugin.h"

std::uint32_t GetPrivateProfileIntA(const char* section, const char* key, std::int32_t defaultValue,
                                    const char*) {
  return linked_plugin::SettingsFile().Int(section, key, defaultValue);
}

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key,
                                       const char* defaultValue, char* buffer, std::uint32_t size,
                                       const char*) {
  return linked_plugin::SettingsFile().String(section, key, defaultValue, buffer, size);
}
