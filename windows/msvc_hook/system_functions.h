// The three system functions the stand-in hook needs to rewrite a call instruction in a plug-in's
// code, declared as the system exports them (stdcall, imported from KERNEL32.dll).
#pragma once

extern "C" {
__declspec(dllimport) int __stdcall VirtualProtect(void* address, unsigned long size,
                                                   unsigned long newProtection,
                                                   unsigned long* oldProtection);
__declspec(dllimport) int __stdcall FlushInstructionCache(void* process, const void* address,
                                                          unsigned long size);
__declspec(dllimport) void* __stdcall GetCurrentProcess();
}

inline constexpr unsigned long kPageExecuteReadWrite = 0x40;
