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
                m_cpuNs[name] = run.GetAdjustedCPUTime();
                m_fromMedian[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !m_fromMedian[name]) {
                m_timeNs[name] = run.GetAdjustedRealTime();
                m_cpuNs[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string &name) const { return find(m_timeNs, name); }
    double cpuTime(const std::string &name) const { return find(m_cpuNs, name); }

private:
    static double find(const std::map<std::string, double> &times, const std::string &name)
    {
        auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> m_timeNs;
    std::map<std::string, double> m_cpuNs;
    std::map<std::string, bool> m_fromMedian;
};

enum class RatioTime { Real, Cpu };

// pairs: {candidate benchmark name, baseline benchmark name}. RatioTime::Cpu adds the ratio of the
// benchmark thread's CPU time, steadier on a loaded machine; only for benchmarks that do all their work
// on that thread.
inline int runWithRatios(int argc, char **argv, const std::vector<std::pair<std::string, std::string>> &pairs,
    RatioTime also = RatioTime::Real)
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
    if (also == RatioTime::Cpu) {
        std::printf("\nratios of CPU time (benchmark thread, same run):\n");
        for (const auto &pair : pairs) {
            const double candidate = reporter.cpuTime(pair.first);
            const double baseline = reporter.cpuTime(pair.second);
            if (candidate > 0 && baseline > 0)
                std::printf("  %-50s / %-50s = %.3f\n", pair.first.c_str(), pair.second.c_str(), candidate / baseline);
        }
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace zubench
