#pragma once

// Prints as usual and keeps each benchmark's time per iteration (in ms) for the ratios: the median of its
// repetitions, or its one run, and the fastest and slowest repetition.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                median[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                times[name].push_back(run.GetAdjustedRealTime());
        }
    }
    const double* find(const std::string& name) const {
        auto m = median.find(name);
        if (m != median.end())
            return &m->second;
        auto s = times.find(name);
        return s == times.end() || s->second.empty() ? nullptr : &s->second.back();
    }
    // The fastest and slowest repetition; {0, 0} when the benchmark did not run.
    std::pair<double, double> range(const std::string& name) const {
        auto s = times.find(name);
        if (s == times.end() || s->second.empty())
            return {0, 0};
        const auto [lo, hi] = std::minmax_element(s->second.begin(), s->second.end());
        return {*lo, *hi};
    }

private:
    std::map<std::string, double> median;
    std::map<std::string, std::vector<double>> times;
};

// Takes "name value" of the program's own out of the arguments before Google Benchmark sees them; the
// value, or nothing when it is not given.
inline const char* takeBenchOption(int& argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) {
            const char* value = argv[i + 1];
            for (int k = i; k + 2 <= argc; ++k)
                argv[k] = argv[k + 2];
            argc -= 2;
            return value;
        }
    return nullptr;
}

// Takes the flag of the program's own out of the arguments before Google Benchmark sees them; whether it was
// given.
inline bool takeBenchFlag(int& argc, char** argv, const char* name) {
    bool given = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            given = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return given;
}

// Five repetitions in random order unless asked otherwise: one noisy run must not decide a ratio, and a
// load that comes and goes falls on both sides of it.
inline void addBenchDefaults(int& argc, char**& argv) {
    static std::vector<char*> args;
    static std::string defaults[] = {"--benchmark_repetitions=5",
                                     "--benchmark_enable_random_interleaving=true"};
    args.assign(argv, argv + argc);
    for (std::string& option : defaults) {
        const std::string name = option.substr(0, option.find('='));
        bool given = false;
        for (int i = 1; i < argc; ++i)
            given = given || std::strncmp(argv[i], name.c_str(), name.size()) == 0;
        if (!given)
            args.push_back(option.data());
    }
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
}

// A ratio of two benchmarks' medians; allowed 0 reports it without holding it to a bound.
struct BenchRatio {
    std::string what;
    std::string measured, baseline;
    double allowed;
};

// Prints the table of ratios, each side as its median with the fastest and slowest repetition; false when
// one is over its bound.
inline bool printRatios(const RatioReporter& reporter, const std::vector<BenchRatio>& ratios) {
    auto spread = [&](const std::string& name) {
        const auto [lo, hi] = reporter.range(name);
        char text[64];
        std::snprintf(text, sizeof text, "%.3f (%.3f-%.3f)", *reporter.find(name), lo, hi);
        return std::string(text);
    };
    bool ok = true;
    std::printf("\n%-58s %27s %27s %7s %8s\n", "", "ms (min-max)", "baseline (min-max)", "ratio", "allowed");
    for (const BenchRatio& r : ratios) {
        const double* m = reporter.find(r.measured);
        const double* b = reporter.find(r.baseline);
        if (!m || !b)
            continue;
        const double ratio = *m / *b;
        const bool within = r.allowed == 0 || ratio <= r.allowed;
        ok = ok && within;
        std::printf("%-58s %27s %27s %7.2f %8s%s\n", r.what.c_str(), spread(r.measured).c_str(),
                    spread(r.baseline).c_str(), ratio,
                    r.allowed == 0 ? "-" : std::to_string(r.allowed).substr(0, 3).c_str(),
                    within ? "" : "  TOO SLOW");
    }
    return ok;
}
