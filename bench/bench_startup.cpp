// Start-up and the factorial: the two start-up stages that read the data files and build the
// tables (target: under 100 ms), and 30000! with its conversion to decimal (target: under 1 s),
// with GMP's factorial and conversion beside it, and the ratios printed at the end.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <vector>

#include "numbers/decimal/decimal_io.h"
#include "numbers/tables/factorial.h"
#include "numbers/integer/number.h"
#include "numbers/tables/startup_data.h"
#include "numbers/tables/startup_tables.h"
#include "bench_ratios.h"

namespace zandrel {
namespace {

constexpr int32_t kFactorialArgument = 30000;

void StartupStages(benchmark::State& state) {
  for (auto _ : state) {
    ReadStartupData();
    BuildPrimeTables();
  }
}

void OursFactorial(benchmark::State& state, bool toDecimal) {
  Number n{}, groups{};
  for (auto _ : state) {
    NumSetDigit(n, kFactorialArgument);
    Factorial(n);
    if (toDecimal) ToDecimal(groups, n);
    benchmark::DoNotOptimize(groups.digits);
  }
  NumRelease(n);
  NumRelease(groups);
}

void GmpFactorial(benchmark::State& state, bool toDecimal) {
  mpz_t n;
  mpz_init(n);
  std::vector<char> text(130000);
  for (auto _ : state) {
    mpz_fac_ui(n, kFactorialArgument);
    if (toDecimal) mpz_get_str(text.data(), 10, n);
    benchmark::DoNotOptimize(text.data());
  }
  mpz_clear(n);
}

BENCHMARK(StartupStages)->Name("Startup/ReadStartupData+BuildPrimeTables")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursFactorial, product, false)->Name("Ours/30000!")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursFactorial, decimal, true)->Name("Ours/30000!+ToDecimal")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GmpFactorial, product, false)->Name("Gmp/30000!")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GmpFactorial, decimal, true)->Name("Gmp/30000!+ToDecimal")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) {
  zandrel::InitNumberConstants();
  zandrel::ReadStartupData();
  zandrel::BuildPrimeTables();
  return zandrel::bench::RunWithRatios(argc, argv);
}
