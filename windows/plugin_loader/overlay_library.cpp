// A library that is no plug-in loader, for the tests of the checker's installation report: it
// stands where the game imports the stand-in loader and does what an overlay does for plug-ins,
// nothing, though its text mentions .asi files in sentences.
#include "windows/plugin_loader/plugin_loader.h"

extern "C" __declspec(dllexport) const char kOverlayNotice[] =
    "This overlay is not compatible with .asi mods. Remove files ending in .asi";

int LoadPlugins(const wchar_t*) {
  return 0;
}
