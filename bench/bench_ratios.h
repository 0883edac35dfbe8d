// The report of the benchmarks that time our operations beside GMP's: benchmarks come in pairs
// named Ours/OP/SIZE and Gmp/OP/SIZE, and after the usual console report a table gives the
// ratio of their CPU times (steadier than wall time on a shared machine) for each pair.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zandrel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) seconds_[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }

  void PrintRatios() const {
    std::printf("\n%-28s  %12s\n", "operation/size", "ours / GMP");
    for (const auto& [name, ours] : seconds_) {
      if (!name.starts_with("Ours/")) continue;
      const auto gmp = seconds_.find("Gmp/" + name.substr(5));
      if (gmp == seconds_.end()) continue;
      std::printf("%-28s  %12.2f\n", name.substr(5).c_str(), ours / gmp->second);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

// Runs the registered benchmarks (or those the command line selects) and prints the ratios.
inline int RunWithRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zandrel::bench
