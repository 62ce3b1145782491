// Speed of the stock-card recomputation started by name (KOREKTA_AS: the month taken alone,
// items and headers reset, the run) on a wholesaler's month as vq5_demo --size real writes
// it: 100,000 goods kept in three warehouses, a million document lines of every kind the run
// posts. Timed whole in record order and in the receipt-first order (J_ZLE_UZGO "T"), whose
// build of the temporary index dow4 is also timed apart (from the run's notice "Indeksuje
// plik" to "Uzgadniam - prosze czekac"). Against them, in the same program, the floor: one
// plain scan of dow, dowod and as through the engine in record order, reading every field the
// run reads, and under it the bare read() of the same three files. Every pass starts from a
// fresh copy of the month as it was written, opened as the start-up opens it (neither timed):
// a run rewrites the month, and a second run would start from the first one's averages.
// Median of five after an untimed pass of each. Wall-clock and processor time, their ratios,
// and the process's memory: its peak after all runs (the month is written by a child process,
// so the peak is the runs' own) and its size after each kind of pass.
//
// VQ5_RECOMPUTE_LINES sets the month's lines (default 1,000,000), VQ5_RECOMPUTE_REPEATS the
// passes of each kind (default 5).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "silent_console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/demo/demo_generator.h"
#include "db/primitives/net_use.h"
#include "db/register.h"
#include "db/start_up/init_dbf.h"
#include "platform/console/backend.h"
#include "platform/console/console.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/number_text.h"
#include "platform/session/session.h"
#include "platform/table/dbf_format.h"
#include "platform/table/table.h"
#include "repair/recompute/pass_tables.h"
#include "repair/recompute/recompute_task.h"
#include "repair/recompute/record_fields.h"
#include "repair/register.h"
#include "state/first_values.h"
#include "state/register.h"

namespace vq5 {
namespace {

using Stopwatch = std::chrono::steady_clock;
using bench::die;

[[noreturn]] void die(const std::string& what) {
    die("recompute_bench", what);
}

using bench::Silent;

struct Files {
    std::string root;
    std::string data;      // the month a pass works on
    std::string pristine;  // the month as written, copied over `data` before each pass
    JulianDay date = 0;
    std::uint32_t lines = 1000000;
    int repeats = 5;
    std::unique_ptr<Session> session;
    // When the run showed "Indeksuje plik" and "Uzgadniam - prosze czekac": the dow4 build.
    std::optional<Stopwatch::time_point> index_start, index_end;
    std::vector<double> index_ms;              // of every timed receipt-first run
    std::map<std::string, long> rss_after_kb;  // the process's size after each kind of pass
};

Files& files() {
    static Files f;
    return f;
}

using bench::rss_kb;

using bench::peak_rss_kb;

// The run's message windows, as an unattended station tells them: the moments the dow4 build
// begins and ends.
void note_message(std::string_view text) {
    Files& f = files();
    if (text.rfind("Indeksuje plik", 0) == 0) f.index_start = Stopwatch::now();
    if (text.rfind("Uzgadniam - prosze czekac", 0) == 0) f.index_end = Stopwatch::now();
}

// Station 1 signed on, the month opened as the start-up opens it.
void open_month() {
    Files& f = files();
    auto console = std::make_unique<Console>(std::make_unique<Silent>());
    console->set_unattended(note_message);
    f.session = std::make_unique<Session>(fs::PathResolver(f.data, f.data + "/local"),
                                          std::make_unique<FixedClock>(f.date, 8 * 3600),
                                          std::move(console));
    Session& s = *f.session;
    state::create_public_variables(s);
    state::register_procedures(s.procedures());
    db::register_procedures(s.procedures());
    repair::register_procedures(s.procedures());
    s.procedures().set_unknown_handler([](Session&, std::string_view name, Args&) -> Value {
        die("the run called " + std::string(name) + ", which this program does not hold");
    });
    s.vars().set("STACJA", Value::number(1));
    s.areas().select(1);
    if (!db::NET_USE(s, "firma", "firma", false, 1)) die("cannot open firma.dbf");
    if (!db::INIT_DBF(s)) die("the start-up open failed");
}

void close_month() {
    Files& f = files();
    if (!f.session) return;
    if (!f.session->areas().close_all().ok()) die("cannot close the month");
    f.session.reset();
}

// The month as vq5_demo wrote it, opened anew.
void fresh_month() {
    Files& f = files();
    close_month();
    std::error_code ec;
    std::filesystem::remove_all(f.data, ec);
    if (ec) die("cannot remove " + f.data + ": " + ec.message());
    std::filesystem::copy(f.pristine, f.data, std::filesystem::copy_options::recursive, ec);
    if (ec) die("cannot copy the month to " + f.data + ": " + ec.message());
    open_month();
}

void recomputation(bool receipts_first) {
    Files& f = files();
    f.session->vars().set("J_ZLE_UZGO", Value::text(receipts_first ? "T" : "N"));
    f.index_start.reset();
    f.index_end.reset();
    if (!repair::recompute::recomputation_task(*f.session, false)) die("the run failed");
}

// ---- the floor ----

// Reads the named fields (those the table has) of every record through the engine, in record
// order and the way the run reads them (field positions found once, no copies); a sum of what
// was read so that nothing is left unread.
double scan(table::Area& area, const std::vector<const char*>& names) {
    using repair::recompute::FieldRef;
    repair::recompute::WriteFault fault;
    const repair::recompute::RecordFields record(area, fault);
    std::vector<std::pair<FieldRef, char>> fields;
    for (const char* n : names) {
        if (const FieldRef f = record.field(n)) {
            fields.emplace_back(f, area.table().fields()[static_cast<std::size_t>(f.index)].type);
        }
    }
    if (!area.set_order(0).ok() || !area.go_top().ok()) die("cannot scan " + area.table().path());
    double sum = 0;
    while (!area.eof()) {
        for (const auto& [f, type] : fields) {
            if (type == 'N') sum += record.num(f);
            if (type == 'C') sum += static_cast<double>(record.text(f).size());
            if (type == 'D') sum += record.date(f);
        }
        if (!area.skip().ok()) die("cannot scan " + area.table().path());
    }
    return sum;
}

// The fields the run reads of the lines, the items and the headers.
#define VQ5_NAME(field) #field,
const std::vector<const char*> kLineFields = {VQ5_LINE_FIELDS(VQ5_NAME)};
const std::vector<const char*> kItemFields = {VQ5_ITEM_FIELDS(VQ5_NAME)};
const std::vector<const char*> kHeaderFields = {VQ5_HEADER_FIELDS(VQ5_NAME)};
#undef VQ5_NAME

double plain_scan() {
    Session& s = *files().session;
    return scan(s.areas().area(repair::recompute::kLineArea), kLineFields) +
           scan(s.areas().area(repair::recompute::kHeaderArea), kHeaderFields) +
           scan(s.areas().area(repair::recompute::kItemArea), kItemFields);
}

// read() through a table file in large blocks, parsing ILOSC of each record where it has one:
// the floor under the engine's scan.
double read_floor(const std::string& path) {
    auto opened = table::Table::open(path, fs::ShareMode::shared);
    if (!opened.ok()) die(opened.error().message());
    std::optional<std::size_t> offset;
    for (const table::Field& f : opened.value()->fields()) {
        if (f.name == "ILOSC") offset = static_cast<std::size_t>(f.offset);
    }
    (void)opened.value()->close();  // only read: nothing to lose

    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) die("cannot read " + path);
    char prefix[table::dbf::kPrefixSize];
    if (::read(fd, prefix, sizeof prefix) != static_cast<ssize_t>(sizeof prefix)) die("read");
    const table::dbf::Header h = table::dbf::decode_header(prefix);
    const std::size_t length = h.record_length;
    std::vector<char> buffer(length * 4096);
    ::lseek(fd, h.header_length, SEEK_SET);
    double sum = 0;
    std::size_t have = 0;
    std::uint32_t left = h.record_count;
    while (left > 0) {
        const ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
        std::size_t at = 0;
        for (; at + length <= have && left > 0; at += length, --left) {
            if (offset) {
                sum += parse_number_text(std::string_view(buffer.data() + at + *offset, 15))
                           .value_or(0);
            }
        }
        std::memmove(buffer.data(), buffer.data() + at, have - at);
        have -= at;
    }
    ::close(fd);
    if (left != 0) die(path + ": the floor read too few records");
    return sum;
}

double bare_reads() {
    const std::string month = files().data + "/" + [] {
        std::string m = demo::month_folder(files().date);
        m[2] = '/';
        return m;
    }();
    return read_floor(month + "/dow.dbf") + read_floor(month + "/dowod.dbf") +
           read_floor(month + "/as.dbf");
}

// ---- the passes ----

void BM_RecordOrder(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_month();
        state.ResumeTiming();
        recomputation(false);
    }
    files().rss_after_kb["record order"] = rss_kb();
}

void BM_ReceiptsFirst(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        state.PauseTiming();
        fresh_month();
        state.ResumeTiming();
        recomputation(true);
        if (!f.index_start || !f.index_end) die("the run built no dow4");
        const std::chrono::duration<double, std::milli> d = *f.index_end - *f.index_start;
        f.index_ms.push_back(d.count());
    }
    f.rss_after_kb["receipt-first"] = rss_kb();
}

void BM_Scan(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_month();
        state.ResumeTiming();
        benchmark::DoNotOptimize(plain_scan());
    }
    files().rss_after_kb["plain scan"] = rss_kb();
}

void BM_ReadFloor(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fresh_month();
        state.ResumeTiming();
        benchmark::DoNotOptimize(bare_reads());
    }
}

// Keeps the medians of the wall-clock and the processor time (the one time of a single pass).
class Reporter : public bench::MedianReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string& name = r.run_name.function_name;
            if (r.aggregate_name == "median" || (r.aggregate_name.empty() && r.repetitions <= 1)) {
                cpu_medians[name] = r.GetAdjustedCPUTime();
                if (r.aggregate_name.empty()) medians[name] = r.GetAdjustedRealTime();
            }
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

// The month written by a child process, so that the generator's memory is not this one's.
demo::DemoSummary write_month() {
    Files& f = files();
    int pipe_fd[2];
    if (::pipe(pipe_fd) != 0) die("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0) die("cannot fork");
    if (child == 0) {
        ::close(pipe_fd[0]);
        demo::DemoOptions options;
        options.dir = f.pristine;
        options.date = f.date;
        options.real_size = true;
        options.lines = f.lines;
        demo::DemoSummary summary;
        std::string error;
        if (!demo::write_demo_directory(options, summary, error)) {
            std::fprintf(stderr, "recompute_bench: %s\n", error.c_str());
            ::_exit(1);
        }
        const bool sent = ::write(pipe_fd[1], &summary.items, sizeof summary.items) ==
                              static_cast<ssize_t>(sizeof summary.items) &&
                          ::write(pipe_fd[1], &summary.lines, sizeof summary.lines) ==
                              static_cast<ssize_t>(sizeof summary.lines) &&
                          ::write(pipe_fd[1], &summary.documents, sizeof summary.documents) ==
                              static_cast<ssize_t>(sizeof summary.documents) &&
                          ::write(pipe_fd[1], &summary.flawed_lines, sizeof summary.flawed_lines) ==
                              static_cast<ssize_t>(sizeof summary.flawed_lines);
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe_fd[1]);
    demo::DemoSummary summary;
    const bool got = ::read(pipe_fd[0], &summary.items, sizeof summary.items) ==
                         static_cast<ssize_t>(sizeof summary.items) &&
                     ::read(pipe_fd[0], &summary.lines, sizeof summary.lines) ==
                         static_cast<ssize_t>(sizeof summary.lines) &&
                     ::read(pipe_fd[0], &summary.documents, sizeof summary.documents) ==
                         static_cast<ssize_t>(sizeof summary.documents) &&
                     ::read(pipe_fd[0], &summary.flawed_lines, sizeof summary.flawed_lines) ==
                         static_cast<ssize_t>(sizeof summary.flawed_lines);
    ::close(pipe_fd[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !got) {
        die("the month could not be written");
    }
    return summary;
}

void register_passes(int repeats) {
    const auto add = [repeats](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(repeats)
            ->ReportAggregatesOnly(true)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    };
    add("BM_ReadFloor", BM_ReadFloor);
    add("BM_Scan", BM_Scan);
    add("BM_RecordOrder", BM_RecordOrder);
    add("BM_ReceiptsFirst", BM_ReceiptsFirst);
}

}  // namespace
}  // namespace vq5

int main(int argc, char** argv) {
    using namespace vq5;
    benchmark::Initialize(&argc, argv);
    // A run takes minutes: each line is seen as it is printed, also in a log.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Files& f = files();
    if (const char* n = std::getenv("VQ5_RECOMPUTE_LINES"))
        f.lines = static_cast<std::uint32_t>(std::max(1000L, std::atol(n)));
    if (const char* n = std::getenv("VQ5_RECOMPUTE_REPEATS")) f.repeats = std::max(1, std::atoi(n));
    f.root = bench::make_temp_folder("vq5_recompute_bench");
    f.data = f.root + "/data";
    f.pristine = f.root + "/pristine";
    f.date = *make_date(2026, 3, 15);
    std::printf("writing a month of %u lines to %s\n", f.lines, f.pristine.c_str());
    const demo::DemoSummary summary = write_month();
    std::printf("%u items, %u documents, %u document lines (%u for the checks to delete)\n",
                summary.items, summary.documents, summary.lines, summary.flawed_lines);

    // Untimed: one pass of each kind, so the files and the caches are as every later pass
    // finds them.
    const Stopwatch::time_point warm = Stopwatch::now();
    fresh_month();
    recomputation(false);
    const std::chrono::duration<double, std::milli> first = Stopwatch::now() - warm;
    std::printf("first run in record order (untimed pass, with the copy and the open): %.1f ms\n",
                first.count());
    fresh_month();
    recomputation(true);
    fresh_month();
    benchmark::DoNotOptimize(plain_scan());
    benchmark::DoNotOptimize(bare_reads());
    const long warm_rss = rss_kb();

    register_passes(f.repeats);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.medians["BM_ReadFloor"];
    const double scan = reporter.medians["BM_Scan"];
    const double record = reporter.medians["BM_RecordOrder"];
    const double receipts = reporter.medians["BM_ReceiptsFirst"];
    const double dow4 = median(f.index_ms);
    const double scan_cpu = reporter.cpu_medians["BM_Scan"];
    if (scan > 0) {
        std::printf(
            "\nplain scan of dow, dowod and as through the engine: %.1f ms (processor %.1f ms); "
            "bare read() of the same files: %.1f ms, the scan %.2f times that\n",
            scan, scan_cpu, floor, floor > 0 ? scan / floor : 0.0);
        const double record_cpu = reporter.cpu_medians["BM_RecordOrder"];
        const double receipts_cpu = reporter.cpu_medians["BM_ReceiptsFirst"];
        std::printf(
            "record order: %.1f ms (processor %.1f ms), %.2f times the scan, processor %.2f "
            "(aim: at most 10)\n",
            record, record_cpu, record / scan, scan_cpu > 0 ? record_cpu / scan_cpu : 0.0);
        std::printf(
            "receipt-first: %.1f ms (processor %.1f ms), of it the dow4 build %.1f ms; without "
            "the build %.2f times the scan (aim: at most 10)\n",
            receipts, receipts_cpu, dow4, (receipts - dow4) / scan);
    }
    std::printf("memory of the process: %ld kB after the untimed passes;", warm_rss);
    for (const auto& [kind, kb] : f.rss_after_kb)
        std::printf(" %ld kB after %s;", kb, kind.c_str());
    std::printf(" peak %ld kB\n", std::max(peak_rss_kb(), rss_kb()));
    close_month();
    std::filesystem::remove_all(f.root);
    benchmark::Shutdown();
    return 0;
}
