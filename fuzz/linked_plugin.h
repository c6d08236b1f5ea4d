// The plug-in linked into a fuzz target instead of loaded as a library, so that an input costs
// no loading: a start puts all of the plug-in's state back to what mapping its library gives
// (the settings, the gauge, the flags, the effect handle banks, the textures and sound it holds)
// and runs its static initialisation and entry again on the current host: the Defaults section
// is read, the script thread is built and registered. The settings file is served from memory:
// the target's own private-profile functions answer every read from the bytes given to the
// start, so no input touches a file.
#pragma once

#include <string_view>

namespace linked_plugin {

// Starts the plug-in afresh with `settingsFile` as its nitro.ini; the host must be registered.
void Start(std::string_view settingsFile);
// Destroys the script thread, as unloading the library does, and drops the settings file; call
// it before the host goes.
void Stop();

}  // namespace linked_plugin
