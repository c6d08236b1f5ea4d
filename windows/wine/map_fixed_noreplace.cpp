// Lets 32-bit Wine start under qemu-user. Wine reserves its address ranges with
// MAP_FIXED_NOREPLACE; the qemu-user of this platform does not know the flag and takes the
// address as a mere hint, so Wine finds its memory where it asked for none and stops. Preloaded
// into every 32-bit Wine process (wine-run passes it through QEMU_SET_ENV), this library gives
// mmap the flag's meaning: the mapping is made at the address asked for, or not at all (EEXIST).
// It is built for 32-bit x86 without the C library's headers or start files, so it calls the
// kernel directly.
namespace {

using Address = unsigned int;

constexpr int kMapFixedNoReplace = 0x100000;
constexpr int kAlreadyExists = 17;  // EEXIST
constexpr long kOldMmap = 90;       // takes its six arguments in memory, the offset in bytes
constexpr long kMunmap = 91;
constexpr unsigned long kFirstErrorResult = 0xFFFFF001ul;
void* const kMapFailed = reinterpret_cast<void*>(-1);

long KernelCall(long number, long first, long second) {
  long result;
  asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(first), "c"(second) : "memory");
  return result;
}

}  // namespace

extern "C" {

int* __errno_location();
int unsetenv(const char* name);

void* mmap64(void* address, Address size, int protection, int flags, int file, long long offset);

void* mmap(void* address, Address size, int protection, int flags, int file, long offset) {
  return mmap64(address, size, protection, flags, file, offset);
}

void* mmap64(void* address, Address size, int protection, int flags, int file, long long offset) {
  const bool exactly = (flags & kMapFixedNoReplace) != 0;
  const Address arguments[] = {
      reinterpret_cast<Address>(address), size,
      static_cast<Address>(protection),   static_cast<Address>(flags & ~kMapFixedNoReplace),
      static_cast<Address>(file),         static_cast<Address>(offset)};
  const long result = KernelCall(kOldMmap, reinterpret_cast<long>(arguments), 0);
  if (static_cast<unsigned long>(result) >= kFirstErrorResult) {
    *__errno_location() = static_cast<int>(-result);
    return kMapFailed;
  }
  void* const mapped = reinterpret_cast<void*>(result);
  if (!exactly || mapped == address) return mapped;
  KernelCall(kMunmap, result, static_cast<long>(size));
  *__errno_location() = kAlreadyExists;
  return kMapFailed;
}

// qemu sets the variables again for every 32-bit program; 64-bit ones (the Wine server) must not
// inherit them.
__attribute__((constructor)) void ForgetPreload() {
  unsetenv("LD_PRELOAD");
  unsetenv("LD_LIBRARY_PATH");
}

}  // extern "C"
