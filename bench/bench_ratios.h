// The report of the benchmarks that time our operations beside a rival library's (GMP unless
// named otherwise): benchmarks come in pairs named Ours/OP/SIZE and RIVAL/OP/SIZE, and after the
// usual console report a table gives the ratio of their CPU times (steadier than wall time on a
// shared machine) for each pair.
#pragma once

#include <benchmark/benchmark.h>

#include <cctype>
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
    std::string heading = rival_;  // in capitals: GMP, FLINT
    for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::printf("\n%-28s  %12s\n", "operation/size", ("ours / " + heading).c_str());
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

// Runs the registered benchmarks (or those the command line selects) and prints the ratios.
inline int RunWithRatios(int argc, char** argv, std::string rival = "Gmp") {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(rival));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zandrel::bench
