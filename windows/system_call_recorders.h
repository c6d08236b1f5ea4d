// The harness's replacements for the system functions that the plug-in imports. The harness
// puts them into the plug-in's import table while the library loads (see
// simhost/plugin_library_windows.cpp): keys and wave sounds are the simulated host's, exactly as
// on Linux; the settings reads are answered by the system's own private-profile functions and
// shown to the host on the way.
#pragma once

// The replacement for the imported function of this name, or nullptr to keep the system's.
void* SystemCallRecorder(const char* importName);
