// Conversion to decimal, ours (ToDecimal) against GMP's mpz_get_str, at 10 to 100,000 decimal
// digits. Each size has a pair of benchmarks, Ours/ToDecimal and Gmp/ToDecimal; after the run
// the ratio of their times (ours / GMP) is printed for each size.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "numbers/decimal/decimal_io.h"
#include "numbers/integer/number.h"
#include "bench_operand.h"

namespace zandrel {
namespace {

// Operands seeded by their size.
struct SizedOperand : bench::Operand {
  explicit SizedOperand(int64_t decimalDigits) : bench::Operand(decimalDigits, static_cast<uint64_t>(decimalDigits)) {}
};

void OursToDecimal(benchmark::State& state) {
  const SizedOperand n(state.range(0));
  Number groups{};
  for (auto _ : state) {
    ToDecimal(groups, n.number());
    benchmark::DoNotOptimize(groups.digits);
  }
  NumRelease(groups);
}

void GmpToDecimal(benchmark::State& state) {
  const SizedOperand n(state.range(0));
  std::vector<char> text(state.range(0) + 2);
  for (auto _ : state) {
    mpz_get_str(text.data(), 10, n.mpz());
    benchmark::DoNotOptimize(text.data());
  }
}

void DecimalSizes(benchmark::internal::Benchmark* benchmark) {
  for (int64_t digits : {10, 100, 1000, 10000, 100000}) benchmark->Arg(digits);
  benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(OursToDecimal)->Name("Ours/ToDecimal")->Apply(DecimalSizes);
BENCHMARK(GmpToDecimal)->Name("Gmp/ToDecimal")->Apply(DecimalSizes);

// The console report, and the CPU time per iteration of every run by name for the ratios (CPU
// time is steadier than wall time on a shared machine).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) seconds_[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }

  void PrintRatios() const {
    std::printf("\n%10s  %12s\n", "digits", "ours / GMP");
    for (const auto& [name, ours] : seconds_) {
      if (!name.starts_with("Ours/")) continue;
      const auto gmp = seconds_.find("Gmp/" + name.substr(5));
      if (gmp == seconds_.end()) continue;
      std::printf("%10s  %12.2f\n", name.substr(name.find('/', 5) + 1).c_str(), ours / gmp->second);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zandrel::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
