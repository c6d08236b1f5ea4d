// The plug-in's code linked in directly and run on the minimal host, brought into one of the
// steady states that a game spends its frames in: boosting (with a table model near the end of
// the table, a custom-slot model, or a model only the fallback knows), cruising in limit mode
// with the gauge on screen, on foot, and switched off. In a steady state every frame makes the
// same calls, so one recorded frame is the floor of all of them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bench/minimal_host.h"

namespace bench {

struct SteadyState {
  const char* name;
  bool nitroEnabled;
  std::int32_t limitMode;
  HostAnswers answers;
};

inline constexpr std::uint32_t kLastTableModel = 0x7F1CBD70;
inline constexpr std::uint32_t kFirstTableModel = 0x4B5C5320;
inline constexpr std::uint32_t kFallbackModel = 0x12345678;

std::span<const SteadyState> SteadyStates();

// The host and the plug-in's thread, made once per process in a folder with a settings file
// that enables the first custom slot.
MinimalHost& Host();
void RunFrame();

// Brings the plug-in into the state; returns one frame's calls, or an error text when two
// frames in a row do not make the same calls.
std::vector<RecordedCall> EnterState(const SteadyState& state, std::string& error);

}  // namespace bench
