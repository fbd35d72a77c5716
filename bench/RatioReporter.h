// A console reporter that also remembers each benchmark's real time per iteration, so that a benchmark program
// can print ratios between runs at the end. Of repeated runs it keeps the fastest: the one other work on the
// machine disturbed least.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qingli::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double time = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
      // Named without the repetitions: "Name/arg".
      benchmark::BenchmarkName name = run.run_name;
      name.repetitions.clear();
      const auto [kept, added] = nanosecondsPerIteration_.try_emplace(name.str(), time);
      if (!added) kept->second = std::min(kept->second, time);
    }
  }

  // Nanoseconds per iteration of the named run ("Name/arg"), the fastest repetition; 0 when it did not run.
  double NanosecondsPerIteration(const std::string& name) const {
    const auto found = nanosecondsPerIteration_.find(name);
    return found == nanosecondsPerIteration_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> nanosecondsPerIteration_;
};

}  // namespace qingli::bench
