// The report of the benchmarks that time our operations beside a rival library's (GMP's for
// numbers, FLINT's for polynomials): benchmarks come in pairs named Ours/OP/SIZE and
// RIVAL/OP/SIZE, and after the usual console report a table gives the ratio of their CPU times
// (steadier than wall time on a shared machine) for each pair.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zandrel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string rival) : rival_(std::move(rival)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) seconds_[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }

  void PrintRatios() const {
    std::printf("\n%-28s  %12s\n", "operation/size", ("ours / " + rival_).c_str());
    for (const auto& [name, ours] : seconds_) {
      if (!name.starts_with("Ours/")) continue;
      const auto rival = seconds_.find(rival_ + "/" + name.substr(5));
      if (rival == seconds_.end()) continue;
      std::printf("%-28s  %12.2f\n", name.substr(5).c_str(), ours / rival->second);
    }
  }

 private:
  std::string rival_;
  std::map<std::string, double> seconds_;
};

// Runs the registered benchmarks (or those the command line selects) and prints the ratios to
// the rival's benchmarks, named by their prefix.
inline int RunWithRatios(int argc, char** argv, const char* rival = "Gmp") {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(rival);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zandrel::bench
