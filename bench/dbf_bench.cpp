// Speed of the table engine on a month's document lines (the `dow` layout, 1,000,000 records):
// a sequential scan reading one numeric field of every record, measured against the floor of
// a bare read() loop over the same file that parses only that field; appends; random reads.
// Median of five after an untimed pass that brings the file into the page cache.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"
#include "platform/table/dbf_format.h"
#include "platform/table/table.h"
#include "platform/table/work_areas.h"

#include "dow_table.h"

namespace {

using namespace vq5;
using namespace vq5::table;
using bench::check;
using bench::fill_line;
using bench::kDow;

constexpr std::uint32_t kRecords = 1'000'000;
constexpr std::uint32_t kRandomReads = 100'000;

struct BenchFiles {
    std::string folder;
    std::string dow;     // the 1,000,000-record table
    std::string target;  // appended to
};

BenchFiles& files() {
    static BenchFiles f;
    return f;
}

void die(const std::string& what) {
    bench::die("dbf_bench", what);
}

void make_dow() {
    bench::write_dow(files().dow, kRecords);
}

// The floor: read() through the file with a large buffer, parsing only ILOSC of each record.
double floor_scan() {
    const int fd = ::open(files().dow.c_str(), O_RDONLY);
    char prefix[32];
    if (::read(fd, prefix, sizeof prefix) != static_cast<ssize_t>(sizeof prefix)) die("read");
    const dbf::Header h = dbf::decode_header(prefix);
    // Field offset of ILOSC within the record, from the layout above.
    std::size_t offset = 1;
    for (const FieldDef& f : kDow) {
        if (f.name == "ILOSC") break;
        offset += static_cast<std::size_t>(f.width);
    }
    const std::size_t length = h.record_length;
    std::vector<char> buffer(length * 4096);
    ::lseek(fd, h.header_length, SEEK_SET);
    double sum = 0;
    std::size_t have = 0;
    std::uint32_t left = h.record_count;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
        std::size_t at = 0;
        for (; at + length <= have && left > 0; at += length, --left) {
            sum += parse_number_text(std::string_view(buffer.data() + at + offset, 15)).value_or(0);
        }
        if (left == 0) break;
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                  buffer.begin() + static_cast<std::ptrdiff_t>(have), buffer.begin());
        have -= at;
    }
    ::close(fd);
    return sum;
}

void BM_ScanFloor(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(floor_scan());
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ScanOneField(benchmark::State& state) {
    WorkAreas areas;
    check(areas.use(files().dow, "dow", fs::ShareMode::shared));
    Area& area = areas.current();
    const int ilosc = *area.table().field_index("ILOSC");
    for (auto _ : state) {
        double sum = 0;
        std::uint32_t seen = 0;
        for (check(area.go_top()); !area.eof(); check(area.skip(1))) {
            sum += area.table().get(ilosc).as_number();
            ++seen;
        }
        if (seen != kRecords) die("scan saw " + std::to_string(seen) + " records");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_RandomReads(benchmark::State& state) {
    WorkAreas areas;
    check(areas.use(files().dow, "dow", fs::ShareMode::shared));
    Area& area = areas.current();
    const int ilosc = *area.table().field_index("ILOSC");
    std::mt19937 random(7);
    std::vector<std::uint32_t> recnos(kRandomReads);
    for (auto& r : recnos) r = 1 + static_cast<std::uint32_t>(random() % kRecords);
    for (auto _ : state) {
        double sum = 0;
        for (std::uint32_t r : recnos) {
            check(area.go_to(r));
            sum += area.table().get(ilosc).as_number();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRandomReads);
}

// Appends as a station does (shared: append lock, header re-read, record lock) or as a copy
// into a fresh table does (exclusive), each record filled as a posting fills it.
void BM_Append(benchmark::State& state) {
    const auto mode = state.range(0) == 0 ? fs::ShareMode::shared : fs::ShareMode::exclusive;
    for (auto _ : state) {
        state.PauseTiming();
        check(create_table(files().target, kDow));
        Result<std::unique_ptr<Table>> t = Table::open(files().target, mode);
        if (!t.ok()) die(t.error().message());
        std::mt19937 random(3);
        state.ResumeTiming();
        for (std::uint32_t n = 1; n <= kRecords; ++n) {
            check(t.value()->append_blank());
            fill_line(*t.value(), n, random);
        }
        check(t.value()->close());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

VQ5_FIVE_TIMES(BM_ScanFloor);
VQ5_FIVE_TIMES(BM_ScanOneField);
VQ5_FIVE_TIMES(BM_RandomReads);
BENCHMARK(BM_Append)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("exclusive")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = bench::make_temp_folder("vq5_dbf_bench");
    files().folder = pattern;
    files().dow = pattern + "/dow.dbf";
    files().target = pattern + "/dow_app.dbf";
    std::printf("writing %u document lines to %s\n", kRecords, files().dow.c_str());
    make_dow();
    floor_scan();  // untimed: the file into the page cache

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.medians["BM_ScanFloor"];
    const double scan = reporter.medians["BM_ScanOneField"];
    if (floor > 0 && scan > 0) {
        std::printf(
            "\nscan of one field, 1,000,000 records: %.1f ms; floor (read() + parse): %.1f "
            "ms; ratio %.2f (aim: at most 2)\n",
            scan, floor, scan / floor);
    }
    std::filesystem::remove_all(files().folder);
    benchmark::Shutdown();
    return 0;
}
