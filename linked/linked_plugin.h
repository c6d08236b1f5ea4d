// The plug-in linked into a program instead of loaded as a library: the fuzz targets, where an
// input then costs no loading, and the preview page's modules. A start puts all of the plug-in's
// state back to what mapping its library gives (plugin_state.h) and runs its static
// initialisation and entry again on the current host: the Defaults section is read, the script
// thread is built and registered. The fuzz targets serve the settings file from memory
// (fuzz/settings_from_memory.cpp), so no input touches a file; the preview page links it with
// the stand-ins, which read the page's files.
#pragma once

#include <string_view>

#include "standin/private_profile.h"

namespace linked_plugin {

// Starts the plug-in afresh with `settingsFile` as its nitro.ini; the host must be registered.
void Start(std::string_view settingsFile);
// Starts it afresh reading its settings through the platform functions linked with it.
void Restart();
// The bytes given to the running start, read once.
const private_profile::Profile& SettingsFile();
// Destroys the script thread, as unloading the library does, and drops the settings file; call
// it before the host goes.
void Stop();

}  // namespace linked_plugin
