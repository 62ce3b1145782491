// The report viewer on a 200 MB report (2,000,000 lines of 98 bytes and CR LF): opening it
// at the first window, jumping to the last window (Ctrl+PgDn), paging down and back, and the
// whole viewer paging with its screen drawing, each against the floor of one bare pread() of
// a window's bytes. Reading the whole file once is printed beside them: the viewer's costs
// must not grow with the file, the whole read does. Median of five after an untimed pass
// that brings the file into the page cache.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/report_file.h"
#include "output/viewer.h"
#include "output/viewer_window.h"
#include "platform/console/headless_backend.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/clock.h"
#include "platform/session/session.h"

namespace {

using namespace vq5;
using namespace vq5::output;

constexpr std::int64_t kLines = 2'000'000;
constexpr std::size_t kLineBytes = 100;  // 98 and CR LF
constexpr int kPages = 100;

struct BenchFiles {
    std::string folder;
    std::string report;
    std::string small;  // 30 lines of the same kind
};

BenchFiles& files() {
    static BenchFiles f;
    return f;
}

void die(const std::string& what) {
    bench::die("viewer_bench", what);
}

void make_report(const std::string& path, std::int64_t lines) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) die("cannot write " + path);
    char line[kLineBytes + 1];
    for (std::int64_t n = 1; n <= lines; ++n) {
        std::snprintf(line, sizeof line, "%-10lld %-40s %15.2f %30s\r\n", static_cast<long long>(n),
                      "POZYCJA RAPORTU", double(n) * 1.25, "");
        if (std::fwrite(line, 1, kLineBytes, f) != kLineBytes) die("write");
    }
    std::fclose(f);
}

ReportFile open_report(const std::string& path = files().report) {
    fs::Result<ReportFile> f = ReportFile::open(path);
    if (!f) die(f.error().message);
    return std::move(f.value());
}

// The floor: open, one pread() of a window's bytes (24 lines), close.
void BM_Floor(benchmark::State& state) {
    char window[24 * kLineBytes];
    for (auto _ : state) {
        const int fd = ::open(files().report.c_str(), O_RDONLY | O_CLOEXEC);
        if (::pread(fd, window, sizeof window, 0) != static_cast<ssize_t>(sizeof window))
            die("read");
        ::close(fd);
        benchmark::DoNotOptimize(window);
    }
}

void open_first_window(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        ReportFile f = open_report(path);
        ViewerWindow w(f);
        w.to_top();
        benchmark::DoNotOptimize(w.line(23));
    }
}

void BM_OpenFirstWindow(benchmark::State& state) {
    open_first_window(state, files().report);
}

void BM_OpenFirstWindowSmall(benchmark::State& state) {
    open_first_window(state, files().small);
}

void BM_LastWindow(benchmark::State& state) {
    for (auto _ : state) {
        ReportFile f = open_report();
        ViewerWindow w(f);
        w.to_bottom();
        if (w.line(23).substr(0, 7) != "2000000") die("last window: " + w.line(23));
    }
}

// From the middle of the report: 100 pages down, then 100 back.
void BM_PageDownAndBack(benchmark::State& state) {
    ReportFile f = open_report();
    ViewerWindow w(f);
    for (auto _ : state) {
        f.seek(std::int64_t{kLines / 2} * std::int64_t{kLineBytes});
        w.fill();
        const std::int64_t start = w.offset(0);
        for (int i = 0; i < kPages; ++i) w.page_down();
        for (int i = 0; i < kPages; ++i) w.page_up();
        if (w.offset(0) != start) die("paging did not come back");
    }
    state.SetItemsProcessed(state.iterations() * 2 * kPages);
}

// READTEXT as a person uses it: open, 100 pages down, Ctrl+PgDn, 100 pages up, Esc, with
// every window drawn on the headless screen.
void BM_ViewerPaging(benchmark::State& state) {
    const std::string folder = files().folder;
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessParts parts = make_headless_console();
        Session s(fs::PathResolver(folder, folder + "/local"),
                  std::make_unique<FixedClock>(2461115, 0), std::move(parts.console));
        for (int i = 0; i < kPages; ++i) {
            parts.keys->pause(1);
            parts.keys->press(key::kPgDn);
        }
        parts.keys->pause(1);
        parts.keys->press(key::kCtrlPgDn);
        for (int i = 0; i < kPages; ++i) {
            parts.keys->pause(1);
            parts.keys->press(key::kPgUp);
        }
        parts.keys->pause(1);
        parts.keys->press(key::kEsc);
        state.ResumeTiming();
        READTEXT(s, "raport.prn");
        if (!parts.keys->script_empty()) die("the viewer left keys unread");
    }
    state.SetItemsProcessed(state.iterations() * (2 * kPages + 1));
}

// For contrast: what reading the whole report once costs.
double read_whole() {
    const int fd = ::open(files().report.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(1 << 20);
    double total = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += double(n);
    ::close(fd);
    return total;
}

void BM_ReadWholeFile(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(read_whole());
}

BENCHMARK(BM_Floor)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenFirstWindow)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenFirstWindowSmall)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LastWindow)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PageDownAndBack)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewerPaging)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
VQ5_FIVE_TIMES(BM_ReadWholeFile);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    files().folder = bench::make_temp_folder("vq5_viewer_bench");
    files().report = files().folder + "/raport.prn";
    std::printf("writing a report of %lld lines (%lld MB) to %s\n", static_cast<long long>(kLines),
                static_cast<long long>(kLines * std::int64_t{kLineBytes} / 1'000'000),
                files().report.c_str());
    files().small = files().folder + "/maly.prn";
    make_report(files().report, kLines);
    make_report(files().small, 30);
    read_whole();  // untimed: the file into the page cache

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.medians["BM_Floor"];
    const double open = reporter.medians["BM_OpenFirstWindow"];
    const double open_small = reporter.medians["BM_OpenFirstWindowSmall"];
    const double last = reporter.medians["BM_LastWindow"];
    const double whole = reporter.medians["BM_ReadWholeFile"];
    if (floor > 0 && open > 0 && open_small > 0 && last > 0) {
        std::printf(
            "\nfirst window: 200 MB report %.1f us, 30-line report %.1f us (ratio %.2f: the size "
            "does not count); last window of the 200 MB report %.1f us; floor (open + one pread "
            "of a window, no share lock, no line split) %.1f us, ratios %.2f and %.2f; reading "
            "the whole 200 MB once %.1f ms.\n",
            open, open_small, open / open_small, last, floor, open / floor, last / floor, whole);
    }
    std::filesystem::remove_all(files().folder);
    benchmark::Shutdown();
    return 0;
}
