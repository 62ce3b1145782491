// Speed of the maintenance run (INIT_NTX) on a wholesaler's month of real size, as vq5_demo
// --size real writes it: 100,000 goods kept in three warehouses (130,000 stock items), 40,000
// document headers, 1,000,000 document lines and the partner registers. The run is timed whole and step by step (the moments its
// progress notices appear), and the final start-up open (INIT_DBF) alone. Against it the
// floor for the same work: every table the run indexes read once with read() in large blocks,
// the keys of each of its index files taken out of the records, sorted in memory, and as many
// bytes written as each index file has, all on one processor. Median of five after an untimed
// run that brings the files into the page cache and leaves the directory as every later run
// finds it. The process's peak memory is shown after the month was written and at the end.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "real_size_month.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/maintenance/init_ntx.h"
#include "db/primitives/net_use.h"
#include "db/register.h"
#include "db/start_up/init_dbf.h"
#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/text.h"
#include "platform/session/session.h"
#include "platform/table/dbf_format.h"
#include "platform/table/field_codec.h"
#include "platform/table/key_expr.h"
#include "platform/table/ntx_bulk.h"
#include "platform/table/ntx_index.h"
#include "platform/table/table.h"
#include "platform/table/table_record_source.h"
#include "state/first_values.h"
#include "state/register.h"

namespace {

using namespace vq5;
using Stopwatch = std::chrono::steady_clock;

constexpr int kStation = 1;
constexpr const char* kProgress = "Indeksowanie: ";
// The row the run's progress stands on, below its message window.
constexpr int kProgressRow = 22;

[[noreturn]] void die(const std::string& what) {
    bench::die("maintenance_bench", what);
}

// One step of the run: the text of its progress notice and how long it took until the next.
struct StepTime {
    std::string step;
    double ms = 0;
};

// The console of the run: it shows nothing and never waits (nobody sits at the station), and
// it notes when each progress notice of the run appears, so the time from one notice to the
// next is the time of the step the first one announced.
class StepClock final : public ConsoleBackend {
  public:
    explicit StepClock(std::vector<std::pair<std::string, Stopwatch::time_point>>& marks)
        : marks_(marks) {}
    void present(const Screen& screen) override {
        // A long notice is centred wider than the window, so the whole row is looked at.
        const std::string text = screen.row_text(kProgressRow);
        const std::size_t at = text.find(kProgress);
        if (at == std::string::npos) return;
        // "Indeksowanie: 26\03\dow  (8/18)": the step is what stands between the two.
        std::string step = text.substr(at + std::strlen(kProgress));
        step = trim(step.substr(0, step.find("  (")));
        if (step == last_) return;
        last_ = step;
        marks_.emplace_back(step, Stopwatch::now());
    }
    int read_key(std::optional<std::chrono::milliseconds>, Interrupts&) override { return 0; }
    void discard_typeahead() override {}
    bool is_colour() const override { return false; }
    void beep() override {}

  private:
    std::vector<std::pair<std::string, Stopwatch::time_point>>& marks_;
    std::string last_;
};

struct Files {
    std::string root;
    std::string data;   // the demo data directory
    std::string floor;  // where the floor writes its index-sized files
    JulianDay date = 0;
    std::vector<std::vector<StepTime>> runs;              // the steps of every timed run
    std::map<std::string, std::vector<double>> floor_ms;  // by table, of every floor pass
};

Files& files() {
    static Files f;
    return f;
}

// A session of station 1 in the data directory, signed on alone as the maintenance run needs
// it: the company table open exclusively in area 1.
std::unique_ptr<Session> signed_on_alone(
    std::vector<std::pair<std::string, Stopwatch::time_point>>& marks) {
    auto session =
        std::make_unique<Session>(fs::PathResolver(files().data, files().data + "/local"),
                                  std::make_unique<FixedClock>(files().date, 8 * 3600),
                                  std::make_unique<Console>(std::make_unique<StepClock>(marks)));
    Session& s = *session;
    state::create_public_variables(s);
    state::register_procedures(s.procedures());
    db::register_procedures(s.procedures());
    s.procedures().set_unknown_handler([](Session&, std::string_view name, Args&) -> Value {
        die("the run called " + std::string(name) + ", which this program does not hold");
    });
    s.vars().set("STACJA", Value::number(kStation));
    s.areas().select(1);
    if (!db::NET_USE(s, "firma", "firma", true, 1)) die("cannot open firma.dbf alone");
    return session;
}

// One maintenance run; the time of each step.
std::vector<StepTime> maintenance_run() {
    std::vector<std::pair<std::string, Stopwatch::time_point>> marks;
    std::unique_ptr<Session> s = signed_on_alone(marks);
    marks.emplace_back("(house-keeping before the first step)", Stopwatch::now());
    if (!db::INIT_NTX(*s)) die("INIT_NTX gave false");
    marks.emplace_back("", Stopwatch::now());
    if (!s->areas().close_all().ok()) die("cannot close the tables");
    std::vector<StepTime> steps;
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        const std::chrono::duration<double, std::milli> d = marks[i + 1].second - marks[i].second;
        steps.push_back({marks[i].first, d.count()});
    }
    if (!steps.empty()) steps.back().step += " + jobs + start-up open";
    return steps;
}

// ---- the floor ----

// A record read straight from the file's bytes: the key plan copies most keys from them,
// the evaluator reads the rest through the fields.
class RawRecord final : public table::RecordSource {
  public:
    explicit RawRecord(const std::vector<table::Field>& fields) : fields_(fields) {}
    void at(const char* record, std::size_t length, std::uint32_t recno) {
        record_ = record;
        length_ = length;
        recno_ = recno;
    }
    std::optional<int> field_index(std::string_view name) const override {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (upper_az(fields_[i].name) == upper_az(name)) return static_cast<int>(i);
        }
        return std::nullopt;
    }
    Value field_value(int i) const override {
        const table::Field& f = fields_[static_cast<std::size_t>(i)];
        return table::decode_field(
            f, std::string_view(record_ + f.offset, static_cast<std::size_t>(f.width)));
    }
    char field_type(int i) const override { return fields_[static_cast<std::size_t>(i)].type; }
    int field_width(int i) const override { return fields_[static_cast<std::size_t>(i)].width; }
    int field_decimals(int i) const override {
        return fields_[static_cast<std::size_t>(i)].decimals;
    }
    std::uint32_t recno() const override { return recno_; }
    const RecordSource* related(std::string_view) const override { return this; }
    std::string_view record_bytes() const override { return {record_, length_}; }
    int field_offset(int i) const override { return fields_[static_cast<std::size_t>(i)].offset; }

  private:
    const std::vector<table::Field>& fields_;
    const char* record_ = nullptr;
    std::size_t length_ = 0;
    std::uint32_t recno_ = 0;
};

struct FloorIndex {
    std::string name;  // the index file, for the report
    std::uint64_t bytes = 0;
    int key_size = 0;
    std::optional<table::KeyExpr> expr;  // compiled with its plan of byte copies
};

struct FloorTable {
    std::string name;  // DOS name without extension, for the report
    std::string path;
    std::vector<table::Field> fields;
    std::vector<FloorIndex> indexes;
};

std::vector<FloorTable>& floor_tables() {
    static std::vector<FloorTable> tables;
    return tables;
}

// The tables the run indexes and their index files (DOS names without extension), as the
// catalogue gives them for the demo's installation.
std::vector<std::pair<std::string, std::vector<std::string>>> catalogue() {
    db::Site site = demo::demo_site(files().date);
    db::decide_stock_item_flags(site);
    for (const table::FieldDef& f : db::stock_item_fields(site)) site.table_fields.insert(f.name);
    const std::string month = demo::month_folder(files().date) + "\\";
    std::vector<std::pair<std::string, std::vector<std::string>>> tables;
    const auto add = [&](const std::string& table, const std::string& folder,
                         const std::vector<db::IndexFile>& indexes) {
        std::vector<std::string> names;
        for (const db::IndexFile& ix : indexes) names.push_back(folder + ix.file);
        tables.emplace_back(folder + table, names);
    };
    add(std::string(db::kStockItemTable), month, db::stock_item_indexes(site));
    for (const db::DocumentTable& t : db::document_tables()) {
        if (db::has_table(t, site)) add(std::string(t.name), month, db::table_indexes(t, site));
    }
    for (const db::PartnerRegister& r : db::partner_registers()) {
        add(std::string(r.name), r.company_wide ? std::string() : month,
            db::partner_indexes(r.name));
    }
    return tables;
}

// What the floor needs of every table and index, taken from the files the warm-up run left:
// the fields of each table, the key of each index as the run wrote it and the index's size.
void plan_floor() {
    Session s(fs::PathResolver(files().data, files().data + "/local"));
    for (const auto& [table, indexes] : catalogue()) {
        const fs::Result<std::string> path = s.paths().resolve(table + ".dbf");
        if (!path.ok()) die("no table " + table);
        auto opened = table::Table::open(path.value(), fs::ShareMode::shared);
        if (!opened.ok()) die(opened.error().message());
        const table::Table& t = *opened.value();
        FloorTable ft{table, path.value(), t.fields(), {}};
        const table::TableRecordSource layout(t);
        for (const std::string& index : indexes) {
            const fs::Result<std::string> ntx = s.paths().resolve(index + ".ntx");
            if (!ntx.ok()) die("the run left no " + index + ".ntx");
            auto ix = table::NtxIndex::open(ntx.value());
            if (!ix.ok()) die(ix.error().message());
            FloorIndex fi;
            fi.name = index;
            fi.bytes = std::filesystem::file_size(ntx.value());
            fi.key_size = ix.value().key_size();
            auto compiled = table::KeyExpr::compile(ix.value().key_text(), layout);
            if (!compiled.ok()) die(index + ": " + compiled.error().message());
            fi.expr = compiled.value();
            if (fi.expr->key_size() != fi.key_size) die(index + ": key size differs from its file");
            ft.indexes.push_back(std::move(fi));
        }
        floor_tables().push_back(std::move(ft));
    }
}

// Reads the table once and gathers the keys of all its indexes.
std::vector<table::NtxKeySet> read_keys(const FloorTable& ft) {
    const int fd = ::open(ft.path.c_str(), O_RDONLY);
    if (fd < 0) die("cannot read " + ft.path);
    char prefix[table::dbf::kPrefixSize];
    if (::read(fd, prefix, sizeof prefix) != static_cast<ssize_t>(sizeof prefix)) die("read");
    const table::dbf::Header h = table::dbf::decode_header(prefix);
    const std::size_t length = h.record_length;
    std::vector<table::NtxKeySet> keys;
    for (const FloorIndex& fi : ft.indexes)
        keys.push_back(table::NtxKeySet::for_records(fi.key_size, h.record_count));
    RawRecord raw(ft.fields);
    std::vector<char> buffer(length * 4096);
    ::lseek(fd, h.header_length, SEEK_SET);
    std::uint32_t recno = 0;
    std::size_t have = 0;
    while (recno < h.record_count) {
        const ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
        std::size_t at = 0;
        for (; at + length <= have && recno < h.record_count; at += length) {
            const char* rec = buffer.data() + at;
            ++recno;
            raw.at(rec, length, recno);
            for (std::size_t i = 0; i < ft.indexes.size(); ++i)
                ft.indexes[i].expr->key_into(raw, keys[i].slot(recno - 1));
        }
        std::memmove(buffer.data(), buffer.data() + at, have - at);
        have -= at;
    }
    ::close(fd);
    if (recno != h.record_count) die(ft.path + ": the floor read too few records");
    return keys;
}

// Writes as many bytes as the index file has, filled with the sorted keys as pages would be.
void write_like(const std::string& path, const table::NtxKeySet& keys,
                const std::vector<std::uint32_t>& order, std::uint64_t bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) die("cannot create " + path);
    std::vector<char> buffer(1 << 20);
    const std::size_t size = static_cast<std::size_t>(keys.key_size());
    std::size_t pos = 0;
    for (std::uint64_t left = bytes; left > 0;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        for (std::size_t i = 0; !order.empty() && i + size <= n; i += size) {
            std::memcpy(buffer.data() + i, keys.key(order[pos]).data(), size);
            pos = (pos + 1) % order.size();
        }
        if (::write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) die("write");
        left -= n;
    }
    ::close(fd);
}

void floor_work() {
    int n = 0;
    for (const FloorTable& ft : floor_tables()) {
        const Stopwatch::time_point start = Stopwatch::now();
        const std::vector<table::NtxKeySet> keys = read_keys(ft);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::vector<std::uint32_t> order = keys[i].sorted_order(false);
            write_like(files().floor + "/" + std::to_string(++n) + ".ntx", keys[i], order,
                       ft.indexes[i].bytes);
        }
        const std::chrono::duration<double, std::milli> took = Stopwatch::now() - start;
        files().floor_ms[ft.name].push_back(took.count());
    }
}

void BM_Floor(benchmark::State& state) {
    for (auto _ : state) floor_work();
}

void BM_MaintenanceRun(benchmark::State& state) {
    for (auto _ : state) files().runs.push_back(maintenance_run());
}

// The start-up open at the end of the run, alone: the database as the run leaves it.
void BM_StartUpOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::pair<std::string, Stopwatch::time_point>> marks;
        std::unique_ptr<Session> s = signed_on_alone(marks);
        state.ResumeTiming();
        if (!db::INIT_DBF(*s)) die("INIT_DBF gave false");
        state.PauseTiming();
        if (!s->areas().close_all().ok()) die("cannot close the tables");
        state.ResumeTiming();
    }
}

// Processor time of the whole process: the run's builds work on several threads.
VQ5_FIVE_TIMES(BM_Floor)->UseRealTime()->MeasureProcessCPUTime();
VQ5_FIVE_TIMES(BM_MaintenanceRun)->UseRealTime()->MeasureProcessCPUTime();
VQ5_FIVE_TIMES(BM_StartUpOpen)->UseRealTime();

// The medians of the processor time too: on a machine shared with others the wall-clock time
// also holds the waits for the processor.
class Reporter : public bench::MedianReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.aggregate_name == "median")
                cpu_medians[r.run_name.function_name] = r.GetAdjustedCPUTime();
        }
        MedianReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu_medians;
};


double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median time of every step over the timed runs, slowest first.
void print_steps(double whole) {
    std::map<std::string, std::vector<double>> by_step;
    std::vector<std::string> order;
    for (const auto& run : files().runs) {
        for (const StepTime& st : run) {
            if (!by_step.count(st.step)) order.push_back(st.step);
            by_step[st.step].push_back(st.ms);
        }
    }
    std::printf("\nsteps of the run (median of %zu runs):\n", files().runs.size());
    for (const std::string& step : order) {
        const double ms = median(by_step[step]);
        std::printf("  %-44s %9.1f ms  %5.1f%%\n", step.c_str(), ms,
                    whole > 0 ? 100.0 * ms / whole : 0.0);
    }
    std::printf("floor by table (median):\n");
    for (const FloorTable& ft : floor_tables()) {
        std::printf("  %-44s %9.1f ms  (%zu index files)\n", ft.name.c_str(),
                    median(files().floor_ms[ft.name]), ft.indexes.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Files& f = files();
    f.root = bench::make_temp_folder("vq5_maintenance_bench");
    f.data = f.root + "/data";
    f.floor = f.root + "/floor";
    std::filesystem::create_directories(f.floor);
    f.date = *make_date(2026, 3, 15);

    const demo::DemoSummary summary =
        bench::write_real_size_month("maintenance_bench", f.data, f.date);
    std::printf("%u items, %u documents, %u document lines\n", summary.items, summary.documents,
                summary.lines);
    const long month_peak_kb = bench::peak_rss_kb();

    // Untimed: warms the page cache and leaves the directory as every later run finds it.
    const Stopwatch::time_point warm_start = Stopwatch::now();
    (void)maintenance_run();
    const std::chrono::duration<double, std::milli> warm = Stopwatch::now() - warm_start;
    std::printf("first run on the new directory (untimed pass): %.1f ms\n", warm.count());
    plan_floor();
    std::uint64_t index_bytes = 0;
    std::size_t index_count = 0;
    for (const FloorTable& t : floor_tables()) {
        for (const FloorIndex& i : t.indexes) {
            index_bytes += i.bytes;
            ++index_count;
        }
    }
    std::printf("the run writes %zu index files of %zu tables, %.1f MB\n", index_count,
                floor_tables().size(), index_bytes / 1e6);

    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.medians["BM_Floor"];
    const double whole = reporter.medians["BM_MaintenanceRun"];
    const double open = reporter.medians["BM_StartUpOpen"];
    const double floor_cpu = reporter.cpu_medians["BM_Floor"];
    const double whole_cpu = reporter.cpu_medians["BM_MaintenanceRun"];
    print_steps(whole);
    if (floor > 0 && whole > 0) {
        std::printf(
            "\nmaintenance run: %.1f ms (of it the start-up open about %.1f ms); floor (read "
            "every table once + keys + sort + write the index bytes): %.1f ms; ratio %.2f (aim: "
            "at most 1.2 on two processors)\n",
            whole, open, floor, whole / floor);
    }
    if (floor_cpu > 0 && whole_cpu > 0) {
        std::printf("processor time: run %.1f ms, floor %.1f ms, ratio %.2f (aim: at most 1.6)\n",
                    whole_cpu, floor_cpu, whole_cpu / floor_cpu);
    }
    std::printf("peak memory: %.1f MB after the month was written, %.1f MB at the end\n",
                month_peak_kb / 1024.0, bench::peak_rss_kb() / 1024.0);
    std::filesystem::remove_all(f.root);
    benchmark::Shutdown();
    return 0;
}
