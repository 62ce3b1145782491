// Speed of the document posting (REP_DOW_WITH_D) into a wholesaler's month of real size, as
// vq5_demo --size real writes it (130,000 items, 40,000 headers, 1,000,000 lines, the
// partner registers), with every index file of the catalogue open on the tables it writes:
// documents of 25 lines, each line of another item, posted from the station's buffer. Against
// it the floor: the same header and line records appended and the same item records
// rewritten through the engine with the same indexes open, without the posting's rules
// (lookups of the type, probes, totals, prices, last sale). Median of five after an untimed
// pass; the buffer is filled outside the timing. Every pass starts from a fresh copy of the
// month, as a month's posting does: passes on one month would grow dow.dbf past what the
// format allows (a table ends below 1,000,000,000 bytes, where the lock region begins). The current
// memory of the process is printed after a tenth of a pass and at its end, to show that it does not
// grow with the documents.
//
// VQ5_POSTING_DOCUMENTS sets the documents of a pass (default 10,000).

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "real_size_month.h"
#include "silent_console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/primitives/net_use.h"
#include "db/register.h"
#include "db/start_up/nowe_dd.h"
#include "platform/console/backend.h"
#include "platform/runtime/text.h"
#include "state/first_values.h"
#include "state/register.h"
#include "tasks/posting/posting_areas.h"
#include "tasks/posting/rep_dow_with_d.h"
#include "tasks/register.h"

namespace vq5 {
namespace {

using namespace tasks::posting;
using bench::die;

constexpr int kLines = 25;

[[noreturn]] void die(const std::string& what) {
    die("posting_bench", what);
}

using bench::Silent;

struct Files {
    std::string root;
    std::string data;
    std::string pristine;  // the month as written, copied over `data` before each pass
    JulianDay date = 0;
    int documents = 10000;
    std::unique_ptr<Session> session;
    std::vector<std::string> items;  // item codes of warehouse 1
    std::size_t next_item = 0;
    long rss_tenth_kb = 0, rss_end_kb = 0;
};

Files& files() {
    static Files f;
    return f;
}

using bench::rss_kb;

// Station 1 with the month open as the start-up open leaves it for a posting.
void open_month() {
    Files& f = files();
    f.session = std::make_unique<Session>(fs::PathResolver(f.data, f.data + "/local"),
                                          std::make_unique<FixedClock>(f.date, 8 * 3600),
                                          std::make_unique<Console>(std::make_unique<Silent>()));
    Session& s = *f.session;
    state::create_public_variables(s);
    state::register_procedures(s.procedures());
    db::register_procedures(s.procedures());
    tasks::register_procedures(s.procedures());
    s.vars().set("STACJA", Value::number(1));
    s.vars().set("HH", Value::text(demo::month_folder(f.date)));
    s.vars().set("J_1_KOMPUT", Value::text("N"));
    const std::string month = demo::month_folder(f.date);
    std::string posix = month;
    posix[2] = '/';
    db::Site site = demo::demo_site(f.date);
    struct Open {
        int area;
        const char* table;
        std::vector<db::IndexFile> indexes;
    };
    s.areas().select(1);
    if (!db::NET_USE(s, "firma", "firma", false, 1)) die("cannot open firma");
    s.areas().select(kStockArea);
    if (!db::NET_USE(s, month + "\\as", "as", false, 1)) die("cannot open as");
    for (const table::Field& fd : s.areas().current().table().fields())
        site.table_fields.insert(fd.name);
    const std::vector<Open> opens = {
        {kStockArea, "as", db::stock_item_indexes(site)},
        {kCustomerArea, "zo", db::partner_indexes("zo")},
        {kWarehouseArea, "zf", db::partner_indexes("zf")},
        {kLineArea, "dow", db::table_indexes(*db::document_table("dow"), site)},
        {kHeaderArea, "dowod", db::table_indexes(*db::document_table("dowod"), site)},
        {kTypeArea, "slow", db::table_indexes(*db::document_table("slow"), site)},
    };
    for (const Open& o : opens) {
        s.areas().select(o.area);
        if (o.area != kStockArea && !db::NET_USE(s, month + "\\" + o.table, o.table, false, 1)) {
            die(std::string("cannot open ") + o.table);
        }
        for (const db::IndexFile& ix : o.indexes) {
            const std::string path = f.data + "/" + posix + "/" + ix.file + ".ntx";
            if (!s.areas().current().open_index(path).ok()) die("cannot open " + path);
        }
    }
    s.areas().select(kBufferArea);
    if (!db::NOWE_DD(s)) die("cannot make the buffer");
    if (!f.items.empty()) return;
    table::Area& as = s.areas().area(kStockArea);
    if (!as.go_top().ok()) die("cannot read the stock items");
    while (!as.eof()) {
        if (as.table().text("MAG") == "1") f.items.push_back(as.table().text("INDEKS"));
        if (!as.skip().ok()) die("cannot read the stock items");
    }
    if (f.items.size() < kLines) die("the month has too few items");
}

// The quantity of line `line` of a document.
double quantity(int line) {
    return 1 + line % 3;
}

// The next 25 items, each document other ones.
std::vector<std::string> next_items() {
    Files& f = files();
    std::vector<std::string> codes;
    for (int i = 0; i < kLines; ++i) {
        codes.push_back(f.items[f.next_item]);
        f.next_item = (f.next_item + 7919) % f.items.size();
    }
    return codes;
}

void fill_buffer(Session& s, const std::vector<std::string>& codes) {
    table::Area& dd = s.areas().area(kBufferArea);
    if (!dd.table().zap().ok() || !dd.reindex().ok()) die("cannot empty the buffer");
    for (int line = 0; line < kLines; ++line) {
        (void)dd.append_blank();
        (void)dd.set("R_P", Value::text("R"));
        (void)dd.set("S_Z", Value::text("S"));
        (void)dd.set("MAG", Value::text("1"));
        (void)dd.set("INDEKS", Value::text(codes[static_cast<std::size_t>(line)]));
        (void)dd.set("NAZWA", Value::text("TOWAR"));
        (void)dd.set("JM", Value::text("szt"));
        (void)dd.set("NB", Value::text("N"));
        (void)dd.set("ILOSC", Value::number(quantity(line)));
        (void)dd.set("CENA", Value::number(4.5));
        (void)dd.set("PODATEK0", Value::text("23"));
        (void)dd.set("PODATEK", Value::number(1.04));
    }
    Vars& v = s.vars();
    v.set("M_RD", Value::text("WZ "));
    v.set("M_ODB", Value::text("1001    "));
    v.set("M_NODB", Value::text("ODBIORCA"));
    v.set("M_DATA", Value::date(files().date));
    v.set("M_MAG", Value::text("1"));
    v.set("M_SPZ", Value::text("G"));
    v.set("M_ODBIORCA", Value::text("WZ DO FAKTURY"));
    v.set("DRUK_F", Value::logical(false));
}

void note_memory(int doc) {
    Files& f = files();
    if (doc == f.documents / 10) f.rss_tenth_kb = rss_kb();
    if (doc == f.documents - 1) f.rss_end_kb = rss_kb();
}

// The month as vq5_demo wrote it, opened anew: the session of the last pass closes its files
// before they are replaced.
void fresh_month() {
    Files& f = files();
    if (f.session) {
        if (!f.session->areas().close_all().ok()) die("cannot close the month");
        f.session.reset();
    }
    std::error_code ec;
    std::filesystem::remove_all(f.data, ec);
    if (ec) die("cannot remove " + f.data + ": " + ec.message());
    std::filesystem::copy(f.pristine, f.data, std::filesystem::copy_options::recursive, ec);
    if (ec) die("cannot copy the month to " + f.data + ": " + ec.message());
    open_month();
}

void posting_pass(benchmark::State* state) {
    Files& f = files();
    if (state) state->PauseTiming();
    fresh_month();
    if (state) state->ResumeTiming();
    Session& s = *f.session;
    for (int doc = 0; doc < f.documents; ++doc) {
        if (state) state->PauseTiming();
        fill_buffer(s, next_items());
        if (state) state->ResumeTiming();
        if (!REP_DOW_WITH_D(s)) die("a document was not posted");
        note_memory(doc);
    }
}

void set(table::Area& a, const char* field, const Value& v) {
    (void)a.set(field, v);
}

// The same records appended and rewritten through the engine, without the posting's rules.
void floor_pass(benchmark::State* state) {
    Files& f = files();
    if (state) state->PauseTiming();
    fresh_month();
    if (state) state->ResumeTiming();
    Session& s = *f.session;
    table::Area& dowod = s.areas().area(kHeaderArea);
    table::Area& dow = s.areas().area(kLineArea);
    table::Area& as = s.areas().area(kStockArea);
    for (int doc = 0; doc < f.documents; ++doc) {
        if (state) state->PauseTiming();
        const std::vector<std::string> codes = next_items();
        const std::string nrd = pad_left(std::to_string(900000 + doc), 8);
        if (state) state->ResumeTiming();
        if (!dowod.append_blank().ok()) die("cannot append a header");
        for (const char* fld : {"R_P", "S_Z", "MAG", "KTO", "SPZ"})
            set(dowod, fld, Value::text("R"));
        set(dowod, "RD", Value::text("WZ "));
        set(dowod, "NRD", Value::text(nrd));
        set(dowod, "DATA", Value::date(f.date));
        set(dowod, "ODB", Value::text("1001    "));
        set(dowod, "NODB", Value::text("ODBIORCA"));
        set(dowod, "ODBIORCA", Value::text("WZ DO FAKTURY"));
        set(dowod, "R_DATA", Value::date(f.date));
        set(dowod, "R_CZAS", Value::text("08:00:00"));
        set(dowod, "NETTO", Value::number(100));
        set(dowod, "VAT", Value::number(23));
        (void)dowod.table().unlock();
        for (int line = 0; line < kLines; ++line) {
            const std::string& code = codes[static_cast<std::size_t>(line)];
            if (!dow.append_blank().ok()) die("cannot append a line");
            for (const char* fld : {"R_P", "S_Z", "KTO", "MAG", "NB", "NR"})
                set(dow, fld, Value::text("R"));
            set(dow, "RD", Value::text("WZ "));
            set(dow, "NRD", Value::text(nrd));
            set(dow, "LP", Value::text(pad_left(std::to_string(line + 1), 3)));
            set(dow, "DATA", Value::date(f.date));
            set(dow, "ODB", Value::text("1001    "));
            set(dow, "INDEKS", Value::text(code));
            set(dow, "NAZWA", Value::text("TOWAR"));
            set(dow, "JM", Value::text("szt"));
            set(dow, "CENA0", Value::number(3));
            set(dow, "CENA", Value::number(4.5));
            set(dow, "ILOSC", Value::number(quantity(line)));
            set(dow, "WARTOSC", Value::number(4.5 * quantity(line)));
            set(dow, "PODATEK0", Value::text("23"));
            set(dow, "PODATEK", Value::number(1.04));
            set(dow, "CENA_N", Value::number(4.5));
            (void)dow.table().unlock();
            if (!as.seek(Value::text("1" + code)).ok() || !as.found()) die("item missing");
            if (!as.table().lock_record(as.recno())) die("item held");
            set(as, "ILOSC", Value::number(as.table().number("ILOSC") - quantity(line)));
            set(as, "B_R_I", Value::number(as.table().number("B_R_I") + quantity(line)));
            set(as, "B_R_I_SD", Value::number(as.table().number("B_R_I_SD") + quantity(line)));
            (void)as.table().unlock();
        }
        note_memory(doc);
    }
}

void BM_Posting(benchmark::State& state) {
    for (auto _ : state) posting_pass(&state);
}
VQ5_FIVE_TIMES(BM_Posting);

void BM_Floor(benchmark::State& state) {
    for (auto _ : state) floor_pass(&state);
}
VQ5_FIVE_TIMES(BM_Floor);

}  // namespace
}  // namespace vq5

int main(int argc, char** argv) {
    using namespace vq5;
    benchmark::Initialize(&argc, argv);
    Files& f = files();
    if (const char* n = std::getenv("VQ5_POSTING_DOCUMENTS"))
        f.documents = std::max(10, std::atoi(n));
    f.root = bench::make_temp_folder("vq5_posting_bench");
    f.data = f.root + "/data";
    f.pristine = f.root + "/pristine";
    f.date = *make_date(2026, 3, 15);
    const demo::DemoSummary summary =
        bench::write_real_size_month("posting_bench", f.pristine, f.date);
    std::printf("%u items, %u documents, %u document lines; %d documents of %d lines a pass\n",
                summary.items, summary.documents, summary.lines, f.documents, kLines);
    // Untimed: both kinds once, so that the files and the caches are as every later pass finds
    // them.
    posting_pass(nullptr);
    floor_pass(nullptr);
    const long warm_rss_tenth = f.rss_tenth_kb, warm_rss_end = f.rss_end_kb;

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double posting = reporter.medians["BM_Posting"];
    const double floor = reporter.medians["BM_Floor"];
    if (posting > 0 && floor > 0) {
        std::printf(
            "\nposting %d documents of %d lines: %.1f ms (%.1f us a line); floor %.1f ms; "
            "ratio %.2f (aim: at most 2)\n",
            f.documents, kLines, posting, 1000 * posting / (f.documents * kLines), floor,
            posting / floor);
    }
    std::printf(
        "memory of the process: %ld kB after a tenth of the first pass, %ld kB at its end; "
        "%ld kB at the end of the last\n",
        warm_rss_tenth, warm_rss_end, f.rss_end_kb);
    (void)f.session->areas().close_all();
    std::filesystem::remove_all(f.root);
    benchmark::Shutdown();
    return 0;
}
