// Speed of `vq5_dbf check` on a month's document lines (the `dow` layout, 1,000,000 records)
// with its three indexes, against the floor of reading the same four files once with read()
// in large blocks. Also timed apart: the table alone (its fields checked, no keys gathered)
// and the engine's index checker alone over the three indexes, to show where the time goes.
// Median of five after an untimed pass that brings the files into the page cache.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/dbf/commands.h"
#include "dow_table.h"
#include "platform/table/index_build.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/table.h"
#include "platform/table/table_record_source.h"

namespace {

using namespace vq5;
using namespace vq5::table;
using vq5::bench::check;

constexpr std::uint32_t kRecords = 1'000'000;

// The orders a month's lines are kept in, as the stations keep them.
const char* const kIndexes[][2] = {
    {"dow1.ntx", "rd+nrd+lp"},
    {"dow2.ntx", "DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+s_z+rd+nrd+lp"},
    {"dow3.ntx", "DTOS(data)+mag+indeks"},
};

struct BenchFiles {
    std::string root;
    std::string full;                  // the table and its three indexes
    std::string bare;                  // the same table (a hard link), no index
    std::vector<std::string> all;      // the four files of `full`
    std::vector<std::string> indexes;  // the three indexes
};

BenchFiles& files() {
    static BenchFiles f;
    return f;
}

void die(const std::string& what) {
    bench::die("dbf_tool_bench", what);
}

void make_files() {
    BenchFiles& f = files();
    std::filesystem::create_directories(f.full);
    std::filesystem::create_directories(f.bare);
    const std::string dow = f.full + "/dow.dbf";
    bench::write_dow(dow, kRecords);
    Result<std::unique_ptr<Table>> t = Table::open(dow, fs::ShareMode::exclusive);
    if (!t.ok()) die(t.error().message());
    const TableRecordSource source(*t.value());
    const RecordAt at = [&](std::uint32_t r) -> const RecordSource* {
        return t.value()->go_to(r, Fetch::read_ahead).ok() ? &source : nullptr;
    };
    f.all = {dow};
    for (const auto& [name, expression] : kIndexes) {
        const KeyExprResult key = KeyExpr::compile(expression, source);
        if (!key.ok()) die(key.error().message());
        const std::string path = f.full + "/" + name;
        check(build_index(path, key.value(), false, kRecords, at));
        f.all.push_back(path);
        f.indexes.push_back(path);
    }
    std::filesystem::create_hard_link(dow, f.bare + "/dow.dbf");
}

// Every byte of the four files, read once in large blocks.
std::uint64_t read_floor() {
    std::vector<char> buffer(1 << 20);
    std::uint64_t total = 0;
    for (const std::string& path : files().all) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) die("cannot open " + path);
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0) break;
            total += static_cast<std::uint64_t>(n) + static_cast<unsigned char>(buffer[0]);
        }
        ::close(fd);
    }
    return total;
}

int run_check(const std::string& folder) {
    std::ostringstream out, err;
    vq5::dbf_tool::ToolIo io{out, err, false};
    const int code = vq5::dbf_tool::run_tool({"check", folder}, io);
    if (code != 0) die("check found faults:\n" + out.str() + err.str());
    return code;
}

void BM_ReadFloor(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(read_floor());
}

void BM_Check(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(run_check(files().full));
}

void BM_CheckTableOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(run_check(files().bare));
}

void BM_EngineIndexChecker(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& path : files().indexes) {
            const NtxCheckReport r = check_ntx(path);
            if (!r.ok()) die(r.faults.front());
            benchmark::DoNotOptimize(r.items);
        }
    }
}

VQ5_FIVE_TIMES(BM_ReadFloor);
VQ5_FIVE_TIMES(BM_Check);
VQ5_FIVE_TIMES(BM_CheckTableOnly);
VQ5_FIVE_TIMES(BM_EngineIndexChecker);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = bench::make_temp_folder("vq5_dbf_tool_bench");
    BenchFiles& f = files();
    f.root = pattern;
    f.full = pattern + "/full";
    f.bare = pattern + "/bare";
    std::printf("writing %u document lines and three indexes to %s\n", kRecords, f.full.c_str());
    make_files();
    std::uint64_t bytes = 0;
    for (const std::string& path : f.all) bytes += std::filesystem::file_size(path);
    read_floor();  // untimed: the files into the page cache
    run_check(f.full);

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.medians["BM_ReadFloor"];
    const double full = reporter.medians["BM_Check"];
    if (floor > 0 && full > 0) {
        std::printf(
            "\ncheck of 1,000,000 records and 3 indexes (%.0f MB): %.1f ms; floor (read() once): "
            "%.1f ms; ratio %.2f (aim: at most 2)\n",
            static_cast<double>(bytes) / 1e6, full, floor, full / floor);
        std::printf("of it: the table alone %.1f ms, the engine's index checker alone %.1f ms\n",
                    reporter.medians["BM_CheckTableOnly"],
                    reporter.medians["BM_EngineIndexChecker"]);
    }
    std::filesystem::remove_all(f.root);
    benchmark::Shutdown();
    return 0;
}
