// A library that calls the script hook in the two shapes the hook cannot serve, for the test of
// the stand-in hook's faults and for the test that reads call sites in a disassembly:
// SharedSite stores one of two hashes on two paths that join just before one call of
// SpeedyInvoke, as merged code would; CallThroughRegister calls SpeedyInvoke through a register.
// Both take a call record the caller has zeroed.
#include <cstdint>

#include "host/script_hook.h"

// SharedSite(int second, NativeContext* record): GetCurrentEpisode's hash when `second` is not 0,
// GetPlayerIndex's otherwise. Written by hand so that no compiler decides its shape.
asm(R"(
    .text
    .globl _SharedSite
    .def _SharedSite; .scl 2; .type 32; .endef
_SharedSite:
    subl $12, %esp
    movl 20(%esp), %ecx
    cmpl $0, 16(%esp)
    je 1f
    movl $0x0ece0b08, 4(%esp)
    jmp 2f
1:
    movl $0x1cc648ea, 4(%esp)
2:
    movl %ecx, (%esp)
    call *__imp___ZN12NativeInvoke12SpeedyInvokeEP13NativeContextj
    addl $12, %esp
    ret
    .section .drectve
    .ascii " -export:SharedSite"
    .text
)");

// Returns the answer, so that the call is a call of its own and not a jump that the caller's
// call returns past.
extern "C" __declspec(dllexport) NativeSlot CallThroughRegister(NativeContext* record,
                                                                std::uint32_t hash) {
  // Read back from a volatile, the address can only be called through a register.
  void (*volatile invoke)(NativeContext*, std::uint32_t) = &NativeInvoke::SpeedyInvoke;
  invoke(record, hash);
  return record->args[0];
}
