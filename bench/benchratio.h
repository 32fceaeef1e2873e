#pragma once
// Runs the registered benchmarks and prints, for each (candidate, baseline) pair, the ratio of the
// candidate's time per iteration to the baseline's measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zubench {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With --benchmark_repetitions the median of the repetitions stands for the benchmark: a shared,
        // loaded machine makes single runs jump.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_timeNs[name] = run.GetAdjustedRealTime();
                m_fromMedian[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !m_fromMedian[name]) {
                m_timeNs[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string &name) const
    {
        auto it = m_timeNs.find(name);
        return it == m_timeNs.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_timeNs;
    std::map<std::string, bool> m_fromMedian;
};

// pairs: {candidate benchmark name, baseline benchmark name}
inline int runWithRatios(int argc, char **argv, const std::vector<std::pair<std::string, std::string>> &pairs)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (candidate time / baseline time, same run; below 1 is faster):\n");
    for (const auto &pair : pairs) {
        const double candidate = reporter.time(pair.first);
        const double baseline = reporter.time(pair.second);
        if (candidate > 0 && baseline > 0)
            std::printf("  %-50s / %-50s = %.3f\n", pair.first.c_str(), pair.second.c_str(), candidate / baseline);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace zubench
