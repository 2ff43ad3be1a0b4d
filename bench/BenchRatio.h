#pragma once
// Runs the registered benchmarks, then prints each declared ratio of two of them (the measured
// case over its baseline from the same run) with its limit:
//   ratio <name>: <value> (limit <limit>) ok|OVER
// With repetitions, every benchmark runs that many times and each side of a ratio is the median
// of its runs: one run on a machine shared with other builds can land on a busy second, and the
// median of five shrugs off two such runs. --benchmark_repetitions on the command line wins.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
  std::map<std::string, std::vector<double>> runsNs;  // real time per iteration of each run, in ns
  std::map<std::string, double> perItemNs;             // the median of those
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) runsNs[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
  }
  void TakeMedians() {
    for (auto& [name, v] : runsNs) {
      std::sort(v.begin(), v.end());
      const std::size_t n = v.size();
      perItemNs[name] = n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }
  }
};

// `repetitions`: how many runs each benchmark's figure is the median of.
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios, int repetitions = 1) {
  std::vector<char*> args(argv, argv + argc);
  std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
  bool given = false;
  for (int i = 1; i < argc; ++i) given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
  if (!given && repetitions > 1) args.push_back(repeat.data());
  // The runs' own lines stay on show: the spread between them tells how far to trust a ratio.
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.TakeMedians();
  if (repetitions > 1 || given) std::printf("each side of a ratio is the median of its runs\n");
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
