// Speed of the index engine on the key of a month's document lines, rd+nrd+lp (type C 3,
// number C 8, line C 3: a 14-byte key), 1,000,000 lines in posting order: building the index
// from scratch against the floor of extracting the same keys straight from the record bytes,
// sorting them and writing as many bytes as the index has; 100,000 random seeks; a skip
// through the whole index in key order. Median of five after an untimed build.
// The lines are held in memory here, not read from a table.

#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/table/key_expr.h"
#include "platform/table/ntx_bulk.h"
#include "platform/table/ntx_index.h"

namespace {

using namespace vq5;
using namespace vq5::table;

constexpr std::uint32_t kRecords = 1'000'000;
constexpr std::uint32_t kSeeks = 100'000;
constexpr int kKeySize = 14;

// RD, NRD, LP of every line, side by side as in the record.
struct Lines {
    std::vector<char> bytes;  // kKeySize bytes per line
    std::string_view field(std::uint32_t recno, int index) const {
        static constexpr int kOffset[] = {0, 3, 11};
        static constexpr int kWidth[] = {3, 8, 3};
        return {bytes.data() + (recno - 1) * kKeySize + kOffset[index],
                static_cast<std::size_t>(kWidth[index])};
    }
};

// One line as the key expression reads it.
class LineRecord : public RecordSource {
  public:
    explicit LineRecord(const Lines& lines) : lines_(lines) {}
    void go(std::uint32_t recno) { recno_ = recno; }
    std::optional<int> field_index(std::string_view name) const override {
        static const char* const names[] = {"RD", "NRD", "LP"};
        for (int i = 0; i < 3; ++i) {
            if (::strcasecmp(names[i], std::string(name).c_str()) == 0) return i;
        }
        return std::nullopt;
    }
    Value field_value(int i) const override {
        return Value::text(std::string(lines_.field(recno_, i)));
    }
    char field_type(int) const override { return 'C'; }
    int field_width(int i) const override { return i == 1 ? 8 : 3; }
    int field_decimals(int) const override { return 0; }
    std::uint32_t recno() const override { return recno_; }
    const RecordSource* related(std::string_view) const override { return nullptr; }

  private:
    const Lines& lines_;
    std::uint32_t recno_ = 1;
};

struct Bench {
    std::string folder;
    std::string index;
    std::string floor_file;
    Lines lines;
    std::uint64_t index_bytes = 0;
};

Bench& bench() {
    static Bench b;
    return b;
}

void die(const std::string& what) {
    std::fprintf(stderr, "ntx_bench: %s\n", what.c_str());
    std::exit(1);
}

// Documents of five types, twenty lines each, numbered per type, in the order of posting.
void make_lines() {
    static const char* const types[] = {"FV ", "PZ ", "WZ ", "KS ", "RS "};
    std::mt19937 random(1);
    bench().lines.bytes.resize(static_cast<std::size_t>(kRecords) * kKeySize);
    char* out = bench().lines.bytes.data();
    std::uint32_t number[5] = {0, 0, 0, 0, 0};
    for (std::uint32_t n = 0; n < kRecords;) {
        const unsigned type = random() % 5;
        const std::uint32_t doc = ++number[type];
        const std::uint32_t lines = 1 + random() % 39;
        for (std::uint32_t lp = 1; lp <= lines && n < kRecords; ++lp, ++n) {
            char key[kKeySize + 1];
            std::snprintf(key, sizeof key, "%s%8u%3u", types[type], doc, lp);
            std::memcpy(out + static_cast<std::size_t>(n) * kKeySize, key, kKeySize);
        }
    }
}

void build_index() {
    LineRecord record(bench().lines);
    KeyExprResult key = KeyExpr::compile("rd+nrd+lp", record);
    if (!key.ok()) die(key.error().message());
    if (key->key_size() != kKeySize) die("unexpected key size");
    NtxKeySet keys(kKeySize);
    keys.reserve(kRecords);
    for (std::uint32_t r = 1; r <= kRecords; ++r) {
        record.go(r);
        keys.add(key->key(record), r);
    }
    const Status s = create_ntx(bench().index, NtxKeyInfo{key->text(), kKeySize, 0, false}, keys);
    if (!s.ok()) die(s.error().message());
}

// The floor: the key bytes copied straight out of the lines, the same sort, and a write() of
// as many bytes as the index file holds.
void floor_build() {
    NtxKeySet keys(kKeySize);
    keys.reserve(kRecords);
    for (std::uint32_t r = 1; r <= kRecords; ++r) {
        keys.add(
            std::string_view(
                bench().lines.bytes.data() + static_cast<std::size_t>(r - 1) * kKeySize, kKeySize),
            r);
    }
    const std::vector<std::uint32_t> order = keys.sorted_order(false);
    const int fd = ::open(bench().floor_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) die("cannot create the floor file");
    std::vector<char> buffer(1 << 20);
    std::uint64_t left = bench().index_bytes;
    std::size_t at = 0;
    std::size_t pos = 0;
    while (left > 0) {
        // Fill with the sorted keys, as page contents would be.
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        for (std::size_t i = 0; i + kKeySize <= n; i += kKeySize) {
            std::memcpy(buffer.data() + i, keys.key(order[pos]).data(), kKeySize);
            pos = (pos + 1) % order.size();
        }
        if (::write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) die("write");
        left -= n;
        at += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(at);
}

void BM_BuildFloor(benchmark::State& state) {
    for (auto _ : state) floor_build();
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Build(benchmark::State& state) {
    for (auto _ : state) build_index();
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_RandomSeeks(benchmark::State& state) {
    auto opened = NtxIndex::open(bench().index);
    if (!opened.ok()) die(opened.error().message());
    NtxIndex& index = opened.value();
    std::mt19937 random(7);
    std::vector<std::string> sought(kSeeks);
    for (auto& s : sought) {
        const std::uint32_t r = 1 + static_cast<std::uint32_t>(random() % kRecords);
        s.assign(bench().lines.bytes.data() + static_cast<std::size_t>(r - 1) * kKeySize, kKeySize);
    }
    NtxCursor c;
    for (auto _ : state) {
        std::uint32_t found = 0;
        for (const auto& s : sought) {
            if (!index.seek(s, c).ok()) die("seek failed");
            found += c.found() ? 1 : 0;
        }
        if (found != kSeeks) die("a seek missed");
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_SkipAll(benchmark::State& state) {
    auto opened = NtxIndex::open(bench().index);
    if (!opened.ok()) die(opened.error().message());
    NtxIndex& index = opened.value();
    for (auto _ : state) {
        NtxCursor c;
        std::uint32_t seen = 0;
        for (Status s = index.first(c); c.on_item(); s = index.next(c)) {
            if (!s.ok()) die(s.error().message());
            ++seen;
        }
        if (seen != kRecords) die("skip saw " + std::to_string(seen) + " keys");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_BuildFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Build)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RandomSeeks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SkipAll)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Prints as usual and keeps the medians for the figures printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vq5_ntx_bench.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) die("cannot make a temporary folder");
    bench().folder = pattern;
    bench().index = pattern + "/dow1.ntx";
    bench().floor_file = pattern + "/floor.bin";
    make_lines();
    build_index();  // untimed: warms up and tells the floor how many bytes to write
    bench().index_bytes = std::filesystem::file_size(bench().index);
    std::printf("index of %u keys: %llu bytes\n", kRecords,
                static_cast<unsigned long long>(bench().index_bytes));

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.medians["BM_BuildFloor"];
    const double build = reporter.medians["BM_Build"];
    const double seeks = reporter.medians["BM_RandomSeeks"];
    const double skip = reporter.medians["BM_SkipAll"];
    if (floor > 0 && build > 0) {
        std::printf(
            "\nbuild of 1,000,000 keys: %.1f ms; floor (extract + sort + write): %.1f ms; "
            "ratio %.2f (aim: at most 3)\n",
            build, floor, build / floor);
    }
    if (seeks > 0) std::printf("random seek: %.2f us each\n", seeks * 1000.0 / kSeeks);
    if (skip > 0) std::printf("skip through the index: %.3f us a key\n", skip * 1000.0 / kRecords);
    std::filesystem::remove_all(bench().folder);
    benchmark::Shutdown();
    return 0;
}
