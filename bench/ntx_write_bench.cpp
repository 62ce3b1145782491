// Speed of index changes as a station makes them on a month's document lines (the `dow`
// layout, 200,000 records, indexed on rd+nrd+lp): 10,000 appends through a shared work area,
// each line filled as the posting fills it (the blank key goes in, then every key field
// moves the item), against the floor of the same appends with no index open; and 10,000 key
// changes of random records (lock, a new document number, unlock). Each pass starts from a
// fresh copy of the table and its index. Median of five after an untimed pass.

#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "dow_table.h"
#include "platform/table/work_areas.h"

namespace {

using namespace vq5;
using namespace vq5::table;
using bench::check;

constexpr std::uint32_t kRecords = 200'000;
constexpr std::uint32_t kChanges = 10'000;
constexpr const char* kKey = "rd+nrd+lp";

struct Files {
    std::string folder;
    std::string base_dow, base_index;  // as built once
    std::string dow, index;            // the copies each pass works on
};

Files& files() {
    static Files f;
    return f;
}

void fresh_copies() {
    namespace sfs = std::filesystem;
    sfs::copy_file(files().base_dow, files().dow, sfs::copy_options::overwrite_existing);
    sfs::copy_file(files().base_index, files().index, sfs::copy_options::overwrite_existing);
}

Area& open_station(WorkAreas& areas, bool with_index) {
    check(areas.use(files().dow, "dow", fs::ShareMode::shared));
    Area& area = areas.current();
    if (with_index) check(area.open_index(files().index));
    return area;
}

// Fills the appended line through the area, so every key field moves the line's item.
void fill_through_area(Area& area, std::uint32_t n, std::mt19937& random) {
    auto set = [&](const char* name, const Value& v) { check(area.set(name, v)); };
    set("R_P", Value::text("S"));
    set("RD", Value::text("FV "));
    set("NRD", Value::text(std::to_string(900'000 + n / 20)));
    set("MAG", Value::text("1"));
    set("LP", Value::text(std::to_string(n % 20)));
    set("ILOSC", Value::number(static_cast<double>(random() % 100000) / 1000.0));
}

void appends(bool with_index) {
    WorkAreas areas;
    Area& area = open_station(areas, with_index);
    std::mt19937 random(5);
    for (std::uint32_t n = 1; n <= kChanges; ++n) {
        check(area.append_blank());
        fill_through_area(area, n, random);
        check(area.table().unlock());
    }
}

void key_changes() {
    WorkAreas areas;
    Area& area = open_station(areas, true);
    std::mt19937 random(9);
    for (std::uint32_t n = 1; n <= kChanges; ++n) {
        const std::uint32_t recno = 1 + random() % kRecords;
        check(area.go_to(recno));
        if (!area.table().lock_record(recno)) bench::die("ntx_write_bench", "record lock refused");
        check(area.set("NRD", Value::text(std::to_string(800'000 + n))));
        check(area.table().unlock());
    }
}

void BM_AppendFloor(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_copies();
        state.ResumeTiming();
        appends(false);
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}

void BM_IndexedAppend(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_copies();
        state.ResumeTiming();
        appends(true);
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}

void BM_KeyChange(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_copies();
        state.ResumeTiming();
        key_changes();
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}

VQ5_FIVE_TIMES(BM_AppendFloor);
VQ5_FIVE_TIMES(BM_IndexedAppend);
VQ5_FIVE_TIMES(BM_KeyChange);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string folder = bench::make_temp_folder("vq5_ntx_write_bench");
    files().folder = folder;
    files().base_dow = folder + "/base.dbf";
    files().base_index = folder + "/base.ntx";
    files().dow = folder + "/dow.dbf";
    files().index = folder + "/dow1.ntx";
    std::printf("writing %u document lines to %s\n", kRecords, files().base_dow.c_str());
    bench::write_dow(files().base_dow, kRecords);
    {
        WorkAreas areas;
        check(areas.use(files().base_dow, "dow", fs::ShareMode::exclusive));
        check(areas.current().create_index(files().base_index, kKey));
    }
    // Untimed: warms the page cache.
    fresh_copies();
    appends(true);
    fresh_copies();
    key_changes();

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.medians["BM_AppendFloor"];
    const double append = reporter.medians["BM_IndexedAppend"];
    const double change = reporter.medians["BM_KeyChange"];
    if (floor > 0 && append > 0) {
        std::printf(
            "\nindexed append and fill: %.2f us each; without the index: %.2f us; "
            "ratio %.2f\n",
            append * 1000.0 / kChanges, floor * 1000.0 / kChanges, append / floor);
    }
    if (change > 0)
        std::printf("key change (lock, write, unlock): %.2f us each\n", change * 1000.0 / kChanges);
    std::filesystem::remove_all(files().folder);
    benchmark::Shutdown();
    return 0;
}
