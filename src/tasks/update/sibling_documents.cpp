#include "tasks/update/sibling_documents.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"
#include "tasks/update/update_support.h"

namespace vq5::tasks::update {

namespace {

// The sibling's tables are read in areas of their own: the month's own tables stay held in
// the areas the start-up open gives them from before the first read to the last write.
constexpr int kSourceLinesArea = 7;
constexpr int kSourceHeadersArea = 8;

// Other stations are asked to leave; one that has not yet gets this many attempts.
constexpr int kTakeAttempts = 20;
// How long the note about a missing sibling table waits for the person.
constexpr double kMissingWait = 5;

// The partner the transferred documents name: goods come from another warehouse of the firm.
constexpr std::string_view kOtherWarehouse = "N-MAG";

struct Transfer {
    std::string source_type;
    std::string target_type;
    std::string r_p;    // "P" receipt, "R" issue
    std::string title;  // the standing message, before "(HH)"
};

// A table of the month with its sibling.
struct MonthTable {
    const char* name;    // in the month folder
    int area;            // where the month's table is held
    const char* source;  // the sibling's file, as that installation names it
    const char* source_alias;
    int source_area;
};
constexpr MonthTable kTables[] = {
    {"dow", kLinesArea, "DOW", "ddd", kSourceLinesArea},
    {"dowod", kHeadersArea, "DOWOD", "ddddd", kSourceHeadersArea},
};

std::string sibling(const std::string& hh, const MonthTable& t) {
    return "..\\VAT\\" + hh + "\\" + t.source;
}

// The sibling has no such month: said on a cleared screen, as a station left alone would see
// it, until a key or a few seconds.
bool say_missing(Session& s, const std::string& lines) {
    Console& c = s.console();
    c.clear_screen();
    c.output().line("");
    c.output().line("Brak " + lines);
    // the wait only gives the person time to read; any key ends it
    (void)c.wait_key_for(kMissingWait);
    return false;
}

void close_all_taken(Session& s) {
    for (const MonthTable& t : kTables) {
        // nothing was written through these areas: the month's tables are as they were
        (void)s.areas().close(t.area);
        (void)s.areas().close(t.source_area);
    }
}

// Holds the month's table alone (other stations must not see it half done), then opens the
// sibling's table beside it for reading. Both must have RD.
bool take(Session& s, const std::string& hh, const MonthTable& t) {
    const std::string own = db::in_folder(hh, t.name);
    if (!db::open_table(
            s, own, t.name,
            {.area = t.area, .exclusive = true, .attempts = kTakeAttempts, .report = false})) {
        return say_problem(s, own);
    }
    const std::string source = sibling(hh, t);
    if (!db::open_table(
            s, source, t.source_alias,
            {.area = t.source_area, .exclusive = false, .attempts = 1, .report = false})) {
        return say_problem(s, source + ".DBF");
    }
    for (const auto& [area, name] :
         {std::pair{t.area, own + ".dbf"}, std::pair{t.source_area, source + ".DBF"}}) {
        if (!first_missing_field(s, area, {"RD"}).empty()) {
            say_standing(s, "Brak pola RD w " + name);
            return false;
        }
    }
    return true;
}

std::function<bool(const table::Table&)> of_type(const std::string& type, bool wanted) {
    return [type, wanted](const table::Table& r) { return (r.text("RD") == type) == wanted; };
}

// The new month table: the sibling's documents of the source type, marked as taken in, then
// the month's own documents but those of the target type, each side in its physical order.
table::ReplacementFill fill_for(Session& s, const MonthTable& t, const Transfer& how) {
    return [&s, &t, &how](table::Area& fresh) -> table::Result<std::uint64_t> {
        table::Area& source = s.areas().area(t.source_area);
        table::Area& month = s.areas().area(t.area);
        const table::Result<table::AppendCounts> taken =
            table::append_from(fresh, source, {.condition = of_type(how.source_type, true)});
        if (!taken) return taken.error();
        const std::vector<std::pair<std::string_view, Value>> marks = {
            {"R_P", Value::text(how.r_p)},
            {"RD", Value::text(how.target_type)},
            {"KTO", Value::text("F")},
            {"ODB", Value::text(pad_right(std::string(kOtherWarehouse), 8))}};
        const table::Status marked = table::for_each(fresh, {}, [&](table::Table& r) {
            for (const auto& [field, value] : marks) {
                const std::optional<int> i = r.field_index(field);
                if (!i) continue;
                if (table::Status set = r.set(*i, value); !set) return set;
            }
            return table::Status();
        });
        if (!marked) return marked.error();
        const table::Result<table::AppendCounts> kept =
            table::append_from(fresh, month, {.condition = of_type(how.target_type, false)});
        if (!kept) return kept.error();
        return taken.value().appended + kept.value().appended;
    };
}

// The month's document indexes written anew with the catalogue's keys, so that no station
// opens an index of the tables that were replaced.
bool index_anew(Session& s, const std::string& hh) {
    for (const MonthTable& t : kTables) {
        const std::string own = db::in_folder(hh, t.name);
        if (!db::open_table(s, own, t.name,
                            {.area = t.area, .exclusive = true, .attempts = kTakeAttempts})) {
            return false;
        }
        const db::Site site = db::step_site(s, hh);
        const bool built =
            db::build_index_files(s, hh, db::table_indexes(*db::document_table(t.name), site));
        const table::Status closed = s.areas().close(t.area);
        if (!built) return false;
        if (!closed) return db::say_table_fault(s, own + ".dbf", closed.error());
    }
    return true;
}

bool transfer(Session& s, const Transfer& how) {
    const std::string hh = state::text_of(s.vars(), "HH");
    if (how.source_type.size() != 3 || how.target_type.size() != 3) {
        say_standing(s, how.title + ": typy dokumentow po 3 znaki");
        return false;
    }
    for (const MonthTable& t : kTables) {
        if (!fs::file_exists(s.paths(), sibling(hh, t) + ".DBF")) {
            return say_missing(s, sibling(hh, kTables[0]) + ".DBF");
        }
    }
    say_standing(s, how.title + "(" + hh + ")");

    for (const MonthTable& t : kTables) {
        if (!take(s, hh, t)) {
            close_all_taken(s);
            return false;
        }
    }
    std::vector<db::TableReplacement> tables;
    for (const MonthTable& t : kTables) {
        tables.push_back({db::in_folder(hh, t.name), db::layout_of(s.areas().area(t.area).table()),
                          fill_for(s, t, how), t.area});
    }
    const bool replaced = db::replace_tables(s, tables);
    close_all_taken(s);
    s.areas().select(1);
    if (!replaced) return false;
    return index_anew(s, hh);
}

}  // namespace

bool RIVO2_REP(Session& s, const std::string& source_type, const std::string& target_type) {
    const std::string r_p = target_type.find('-') != std::string::npos ? "R" : "P";
    return transfer(s, {source_type, target_type, r_p, "Rivo2_REP"});
}

bool RIVO_REP(Session& s) {
    return transfer(s, {"PT ", "PN ", "P", "Rivo_REP"});
}

}  // namespace vq5::tasks::update
