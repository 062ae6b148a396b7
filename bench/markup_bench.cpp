// What reading a translation line costs as it grows, from 16 KiB to 1 MiB,
// for the lines that cost the most: '<' with no '>', every '<' sharing one
// '>', tags back to back, "<br>" line breaks. Each should grow as the line
// does (the reported complexity, O(N)), not as its square.
//   build/default/bench/markup_bench
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/TextMarkup.h"
#include "game/localisation/TranslationFile.h"

namespace {

std::string Repeat(const std::string& unit, int64_t bytes) {
  std::string s;
  s.reserve(size_t(bytes) + unit.size());
  while (int64_t(s.size()) < bytes) s += unit;
  return s;
}

const char* const kUnits[] = {"<", "<b>x</b>", "<br>"};

void BM_ParseMarkup(benchmark::State& state, const char* unit) {
  const std::string line = Repeat(unit, state.range(0)) + ">";
  for (auto _ : state) {
    bool ok = true;
    benchmark::DoNotOptimize(picturn::ParseMarkup(line, ok));
  }
  state.SetComplexityN(state.range(0));
}

void BM_UpperCaseOutsideTags(benchmark::State& state, const char* unit) {
  const std::string line = Repeat(unit, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(picturn::UpperCaseOutsideTags(line, "es"));
  state.SetComplexityN(state.range(0));
}

void BM_FindTranslation(benchmark::State& state, const char* unit) {
  const std::string file = "title=" + Repeat(unit, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(picturn::FindTranslation(file, "title"));
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK_CAPTURE(BM_ParseMarkup, opens, kUnits[0])->Range(16 << 10, 1 << 20)->Complexity();
BENCHMARK_CAPTURE(BM_ParseMarkup, tags, kUnits[1])->Range(16 << 10, 1 << 20)->Complexity();
BENCHMARK_CAPTURE(BM_UpperCaseOutsideTags, opens, kUnits[0])->Range(16 << 10, 1 << 20)->Complexity();
BENCHMARK_CAPTURE(BM_FindTranslation, breaks, kUnits[2])->Range(16 << 10, 1 << 20)->Complexity();

BENCHMARK_MAIN();
