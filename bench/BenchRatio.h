#pragma once
// Runs the registered benchmarks, then prints each declared ratio of two of them (the measured
// case over its baseline from the same run) with its limit:
//   ratio <name>: <value> (limit <limit>) ok|OVER
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace benchratio {

struct Ratio {
  std::string name, measured, baseline;
  double limit;
};

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved run can be searched for its ratio lines.
  CollectingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  std::map<std::string, double> perItemNs;  // real time per iteration, in ns
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) perItemNs[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int over = 0;
  for (const auto& r : ratios) {
    auto m = reporter.perItemNs.find(r.measured), b = reporter.perItemNs.find(r.baseline);
    if (m == reporter.perItemNs.end() || b == reporter.perItemNs.end() || b->second <= 0) continue;
    double v = m->second / b->second;
    bool ok = v <= r.limit;
    over += ok ? 0 : 1;
    std::printf("ratio %s: %.3f (limit %.2f) %s\n", r.name.c_str(), v, r.limit, ok ? "ok" : "OVER");
  }
  benchmark::Shutdown();
  return 0;  // figures are reported, not enforced: a busy machine must not fail a build
}

}  // namespace benchratio
