// What a frame of the plug-in costs on the cheapest host, in each steady state, beside its floor:
// the same calls into the host replayed without the plug-in's logic. The plug-in's share of a
// frame is the ratio of the two (scripts: bench/run-benchmarks prints it). Also the emitter
// search for the first and the last model of the preset table, whose host calls are the same.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/steady_states.h"
#include "effects/effects.h"
#include "shell/frame_driver.h"

namespace {

void PluginFrame(benchmark::State& benchmarkState, std::size_t index) {
  std::string error;
  bench::EnterState(bench::SteadyStates()[index], error);
  if (!error.empty()) return benchmarkState.SkipWithError(error.c_str());
  for (auto _ : benchmarkState) bench::RunFrame();
}

void Floor(benchmark::State& benchmarkState, std::size_t index) {
  std::string error;
  const std::vector<bench::RecordedCall> calls =
      bench::EnterState(bench::SteadyStates()[index], error);
  if (!error.empty()) return benchmarkState.SkipWithError(error.c_str());
  for (auto _ : benchmarkState) bench::Host().Replay(calls);
  benchmarkState.counters["calls"] = static_cast<double>(calls.size());
}

// The hashes of the calls one start makes for a model.
template <void (*Start)()>
std::vector<std::uint32_t> HostCallsOf(std::uint32_t model) {
  bench::MinimalHost& host = bench::Host();
  host.answers = {.model = model};
  host.StartRecording();
  Start();
  std::vector<std::uint32_t> hashes;
  for (const bench::RecordedCall& call : host.StopRecording()) hashes.push_back(call.hash);
  return hashes;
}

// The looped flames and the one-shot splutter, started for one model of the table. The first
// and the last model of the table make the same calls, so only the search itself can differ.
template <void (*Start)()>
void EmitterSearch(benchmark::State& benchmarkState, std::uint32_t model) {
  playerVehicle = bench::kPlayerVehicle;
  if (HostCallsOf<Start>(bench::kFirstTableModel) != HostCallsOf<Start>(bench::kLastTableModel)) {
    return benchmarkState.SkipWithError("the first and last model make different calls");
  }
  bench::Host().answers = {.model = model};
  for (auto _ : benchmarkState) Start();
}

void RegisterFrames() {
  for (std::size_t index = 0; index < bench::SteadyStates().size(); ++index) {
    const std::string name = bench::SteadyStates()[index].name;
    benchmark::RegisterBenchmark(("frame/" + name).c_str(), PluginFrame, index);
    benchmark::RegisterBenchmark(("floor/" + name).c_str(), Floor, index);
  }
  for (const auto& [name, model] :
       {std::pair{"first", bench::kFirstTableModel}, std::pair{"last", bench::kLastTableModel}}) {
    benchmark::RegisterBenchmark((std::string("flame search/") + name).c_str(),
                                 EmitterSearch<StartFlames>, model);
    benchmark::RegisterBenchmark((std::string("splutter search/") + name).c_str(),
                                 EmitterSearch<TriggerSplutter>, model);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterFrames();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
