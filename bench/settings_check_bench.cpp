// What nitro-check costs on a settings file, its report printed, for files of 25 KB to 2 MB of
// each shape a big file takes: the sample repeated, one long line, many sections, many repeats
// of one key. Time per byte that stays level as the file grows is time in step with its size.
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/nitro-check/settings_check.h"
#include "tools/nitro-check/settings_output.h"

namespace {

constexpr const char* kSamplePath = NITRO_SOURCE_DIR "/config/nitro.ini";

std::string Sample() {
  std::ifstream file(kSamplePath, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Pieces appended until the file holds at least `size` bytes; the piece is told its number.
std::string Filled(std::string file, std::size_t size,
                   const std::function<std::string(int)>& piece) {
  for (int number = 1; file.size() < size; ++number) file += piece(number);
  return file;
}

std::string RepeatedSample(std::size_t size) {
  const std::string sample = Sample();
  return Filled("", size, [&sample](int) { return sample; });
}

std::string LongValue(std::size_t size) {
  return "[Defaults]\r\nNitroMaxSpeed=" + std::string(size, '1');
}

std::string LongName(std::size_t size) {
  return "[Defaults]\r\nNitroMaxSpeed" + std::string(size, '9');
}

std::string ManySections(std::size_t size) {
  return Filled("", size,
                [](int number) { return "[Section" + std::to_string(number) + "]\r\nx1=1\r\n"; });
}

std::string ManyRepeats(std::size_t size) {
  return Filled("[Defaults]\r\n", size, [](int) { return std::string("NitroMaxSpeed=250\r\n"); });
}

void Check(benchmark::State& state, std::string (*shape)(std::size_t)) {
  const std::string file = shape(static_cast<std::size_t>(state.range(0)));
  if (file.empty()) return state.SkipWithError(kSamplePath);
  for (auto _ : state) {
    std::ostringstream report;
    checker::PrintReport(checker::CheckSettingsText("nitro.ini", file, checker::Build::Nitro),
                         report);
    benchmark::DoNotOptimize(report);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const std::int64_t size : {25'000, 200'000, 2'000'000}) benchmark->Arg(size);
  benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Check, sample_repeated, RepeatedSample)->Apply(Sizes);
BENCHMARK_CAPTURE(Check, long_value, LongValue)->Apply(Sizes);
BENCHMARK_CAPTURE(Check, long_name, LongName)->Apply(Sizes);
BENCHMARK_CAPTURE(Check, many_sections, ManySections)->Apply(Sizes);
BENCHMARK_CAPTURE(Check, key_repeated, ManyRepeats)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
