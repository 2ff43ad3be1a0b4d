#pragma once
// Runs the registered benchmarks, then prints each declared ratio of two of them (the measured
// case over its baseline from the same run) with its limit:
//   ratio <name>: <value> (limit <limit>) ok|OVER
// With repetitions, every benchmark runs that many times and each side of a ratio is the median
// of its runs: one run on a machine shared with other builds can land on a busy second, and the
// median of five shrugs off two such runs. --benchmark_repetitions on the command line wins.
// A side named with a trailing '*' takes the runs of every benchmark whose name starts with
// what comes before it: a benchmark registered once per run, alternating with its baseline's,
// has both sides measured across the same stretch of a busy machine.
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
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }
  void TakeMedians() {
    for (auto& [name, v] : runsNs) perItemNs[name] = Median(v);
  }
  // The median for one side of a ratio, by exact name or by prefix (a trailing '*').
  const double* SideNs(const std::string& side) {
    if (side.empty() || side.back() != '*') {
      auto it = perItemNs.find(side);
      return it == perItemNs.end() ? nullptr : &it->second;
    }
    const std::string prefix = side.substr(0, side.size() - 1);
    std::vector<double> all;
    for (const auto& [name, v] : runsNs)
      if (name.compare(0, prefix.size(), prefix) == 0) all.insert(all.end(), v.begin(), v.end());
    if (all.empty()) return nullptr;
    return &(perItemNs[side] = Median(all));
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
    const double* m = reporter.SideNs(r.measured);
    const double* b = reporter.SideNs(r.baseline);
    if (!m || !b || *b <= 0) continue;
    double v = *m / *b;
    bool ok = v <= r.limit;
    over += ok ? 0 : 1;
    std::printf("ratio %s: %.3f (limit %.2f) %s\n", r.name.c_str(), v, r.limit, ok ? "ok" : "OVER");
  }
  benchmark::Shutdown();
  return 0;  // figures are reported, not enforced: a busy machine must not fail a build
}

}  // namespace benchratio
