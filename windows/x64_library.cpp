// A 64-bit Windows library with one function, for the tests of the checker's installation report:
// the 32-bit game cannot load it, whatever it is named.
extern "C" __declspec(dllexport) int LibraryAnswer() {
  return 64;
}
