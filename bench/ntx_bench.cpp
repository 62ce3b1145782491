// Speed of the index engine on a month's document lines (the `dow` layout, 1,000,000
// records) with the key of its first index, rd+nrd+lp (type C 3, number C 8, line C 3: a
// 14-byte key): building the index through the work area from the table file, against the
// floor of reading the same file, copying the same key bytes straight out of the records,
// sorting them and writing as many bytes as the index has; 100,000 random seeks through the
// area (the seek and the record it finds) and through the index file alone; a skip through
// the whole table in key order. Median of five after an untimed build.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dow_table.h"
#include "platform/table/dbf_format.h"
#include "platform/table/ntx_bulk.h"
#include "platform/table/ntx_index.h"
#include "platform/table/work_areas.h"

namespace {

using namespace vq5;
using namespace vq5::table;
using bench::check;

constexpr std::uint32_t kRecords = 1'000'000;
constexpr std::uint32_t kSeeks = 100'000;
constexpr int kKeySize = 14;
constexpr const char* kKey = "rd+nrd+lp";

struct Bench {
    std::string folder;
    std::string dow;
    std::string index;
    std::string floor_file;
    std::uint64_t index_bytes = 0;
    std::vector<std::string> sought;  // keys of random records
};

Bench& files() {
    static Bench b;
    return b;
}

void die(const std::string& what) {
    bench::die("ntx_bench", what);
}

// Where the key's fields lie in a record of the layout.
struct KeyPlace {
    std::size_t rd = 0, nrd = 0, lp = 0;
};

KeyPlace key_place() {
    KeyPlace place;
    std::size_t offset = 1;
    for (const FieldDef& f : bench::kDow) {
        if (f.name == "RD") place.rd = offset;
        if (f.name == "NRD") place.nrd = offset;
        if (f.name == "LP") place.lp = offset;
        offset += static_cast<std::size_t>(f.width);
    }
    return place;
}

// The keys of every record, copied out of the file read() in large blocks.
NtxKeySet floor_keys() {
    const KeyPlace place = key_place();
    const int fd = ::open(files().dow.c_str(), O_RDONLY);
    char prefix[32];
    if (::read(fd, prefix, sizeof prefix) != static_cast<ssize_t>(sizeof prefix)) die("read");
    const dbf::Header h = dbf::decode_header(prefix);
    const std::size_t length = h.record_length;
    std::vector<char> buffer(length * 4096);
    ::lseek(fd, h.header_length, SEEK_SET);
    NtxKeySet keys(kKeySize);
    keys.reserve(h.record_count);
    std::uint32_t recno = 0;
    std::size_t have = 0;
    char key[kKeySize];
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
        std::size_t at = 0;
        for (; at + length <= have && recno < h.record_count; at += length) {
            const char* rec = buffer.data() + at;
            std::memcpy(key, rec + place.rd, 3);
            std::memcpy(key + 3, rec + place.nrd, 8);
            std::memcpy(key + 11, rec + place.lp, 3);
            keys.add(std::string_view(key, kKeySize), ++recno);
        }
        if (recno == h.record_count) break;
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                  buffer.begin() + static_cast<std::ptrdiff_t>(have), buffer.begin());
        have -= at;
    }
    ::close(fd);
    if (recno != kRecords) die("the floor read " + std::to_string(recno) + " records");
    return keys;
}

// The floor: the key bytes out of the file, the same sort, and a write() of as many bytes as
// the index file holds, filled with the sorted keys as pages would be.
void floor_build() {
    const NtxKeySet keys = floor_keys();
    const std::vector<std::uint32_t> order = keys.sorted_order(false);
    const int fd = ::open(files().floor_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) die("cannot create the floor file");
    std::vector<char> buffer(1 << 20);
    std::uint64_t left = files().index_bytes;
    std::size_t pos = 0;
    while (left > 0) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        for (std::size_t i = 0; i + kKeySize <= n; i += kKeySize) {
            std::memcpy(buffer.data() + i, keys.key(order[pos]).data(), kKeySize);
            pos = (pos + 1) % order.size();
        }
        if (::write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) die("write");
        left -= n;
    }
    ::close(fd);
}

// The table opened as the maintenance run opens it to index it: alone.
void build_through_area(Area& area) {
    check(area.create_index(files().index, kKey));
}

void BM_BuildFloor(benchmark::State& state) {
    for (auto _ : state) floor_build();
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Build(benchmark::State& state) {
    WorkAreas areas;
    check(areas.use(files().dow, "dow", fs::ShareMode::exclusive));
    for (auto _ : state) build_through_area(areas.current());
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The table and its index opened by a station.
Area& open_indexed(WorkAreas& areas) {
    check(areas.use(files().dow, "dow", fs::ShareMode::shared));
    Area& area = areas.current();
    check(area.open_index(files().index));
    return area;
}

void BM_AreaSeeks(benchmark::State& state) {
    WorkAreas areas;
    Area& area = open_indexed(areas);
    for (auto _ : state) {
        std::uint32_t found = 0;
        for (const std::string& key : files().sought) {
            check(area.seek(Value::text(key)));
            found += area.found() ? 1 : 0;
        }
        if (found != kSeeks) die("a seek missed");
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_IndexSeeks(benchmark::State& state) {
    auto opened = NtxIndex::open(files().index);
    if (!opened.ok()) die(opened.error().message());
    NtxIndex& index = opened.value();
    NtxCursor c;
    for (auto _ : state) {
        std::uint32_t found = 0;
        for (const std::string& key : files().sought) {
            check(index.seek(key, c));
            found += c.found() ? 1 : 0;
        }
        if (found != kSeeks) die("an index seek missed");
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_SkipAll(benchmark::State& state) {
    WorkAreas areas;
    Area& area = open_indexed(areas);
    for (auto _ : state) {
        std::uint32_t seen = 0;
        for (check(area.go_top()); !area.eof(); check(area.skip(1))) ++seen;
        if (seen != kRecords) die("skip saw " + std::to_string(seen) + " records");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

VQ5_FIVE_TIMES(BM_BuildFloor);
VQ5_FIVE_TIMES(BM_Build);
VQ5_FIVE_TIMES(BM_AreaSeeks);
VQ5_FIVE_TIMES(BM_IndexSeeks);
VQ5_FIVE_TIMES(BM_SkipAll);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = bench::make_temp_folder("vq5_ntx_bench");
    files().folder = pattern;
    files().dow = pattern + "/dow.dbf";
    files().index = pattern + "/dow1.ntx";
    files().floor_file = pattern + "/floor.bin";
    std::printf("writing %u document lines to %s\n", kRecords, files().dow.c_str());
    bench::write_dow(files().dow, kRecords);
    {
        // Untimed: warms the page cache and tells the floor how many bytes to write.
        WorkAreas areas;
        check(areas.use(files().dow, "dow", fs::ShareMode::exclusive));
        build_through_area(areas.current());
    }
    files().index_bytes = std::filesystem::file_size(files().index);
    std::printf("index of %u keys: %llu bytes\n", kRecords,
                static_cast<unsigned long long>(files().index_bytes));
    {
        const NtxKeySet keys = floor_keys();
        std::mt19937 random(7);
        files().sought.resize(kSeeks);
        for (std::string& s : files().sought) s = keys.key(random() % kRecords);
    }

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.medians["BM_BuildFloor"];
    const double build = reporter.medians["BM_Build"];
    const double seeks = reporter.medians["BM_AreaSeeks"];
    const double index_seeks = reporter.medians["BM_IndexSeeks"];
    const double skip = reporter.medians["BM_SkipAll"];
    if (floor > 0 && build > 0) {
        std::printf(
            "\nbuild of 1,000,000 keys through the area: %.1f ms; floor (read + extract + sort "
            "+ write): %.1f ms; ratio %.2f (aim: at most 3)\n",
            build, floor, build / floor);
    }
    if (seeks > 0)
        std::printf("random seek through the area: %.2f us each\n", seeks * 1000.0 / kSeeks);
    if (index_seeks > 0)
        std::printf("random seek in the index alone: %.2f us each\n",
                    index_seeks * 1000.0 / kSeeks);
    if (skip > 0)
        std::printf("skip through the table in key order: %.3f us a record\n",
                    skip * 1000.0 / kRecords);
    std::filesystem::remove_all(files().folder);
    benchmark::Shutdown();
    return 0;
}
