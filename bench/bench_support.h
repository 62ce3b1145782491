// What every benchmark program here shares: ending on a setup failure, a temporary folder
// for its files, and a reporter that keeps the medians so the program can print its figures
// as ratios of the floor it measured on the same files.
#pragma once

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vq5::bench {

[[noreturn]] inline void die(const char* program, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program, what.c_str());
    std::exit(1);
}

// The process's resident size now, and the most it has had, in kB.
inline long rss_kb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}
inline long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A new empty folder under the system's temporary folder, named after the program.
inline std::string make_temp_folder(const char* program) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(program) + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) die(program, "cannot make a temporary folder");
    return pattern;
}

// Prints as usual and keeps the medians for the ratios printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    MedianReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace vq5::bench

// A benchmark timed whole five times, in milliseconds, its median kept: how the floors and
// the passes over a month's files are measured.
#define VQ5_FIVE_TIMES(fn)              \
    BENCHMARK(fn)                       \
        ->Unit(benchmark::kMillisecond) \
        ->Iterations(1)                 \
        ->Repetitions(5)                \
        ->ReportAggregatesOnly(true)
