// A stand-in plug-in loader for the tests of the checker's installation report: as the loaders
// players install, it loads every .asi file in the game's folder and in the subfolders it chooses
// to read with LoadLibrary, so that whether a plug-in loads is decided by the system's own loader.
#pragma once

#if defined(PLUGIN_LOADER_LIBRARY)
#define PLUGIN_LOADER_API extern "C" __declspec(dllexport)
#else
#define PLUGIN_LOADER_API extern "C" __declspec(dllimport)
#endif

// Loads the plug-ins found in `folder` and writes one line for each to standard output: its name
// relative to the folder, then "loads" or "does not load" with the system's error code. Returns
// how many were found.
PLUGIN_LOADER_API int LoadPlugins(const wchar_t* folder);
