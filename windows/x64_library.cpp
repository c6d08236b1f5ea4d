// A 64-bit Windows library with one function, for the tests of the checker's installation report:
// the 32-bit game cannot load it, whatever it is named. It holds a loader's search pattern, so
// that it also stands for a loader of the wrong kind.
extern "C" __declspec(dllexport) const wchar_t kPluginPattern[] = L"*.asi";

extern "C" __declspec(dllexport) int LibraryAnswer() {
  return 64;
}
