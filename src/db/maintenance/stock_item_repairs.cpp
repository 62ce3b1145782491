/*
 * Runs maintenance repairs over every record of the stock-item table open in the current work
 * area. Each public function first builds a list of repair closures, one for each field the table
 * actually has and each condition the site's marker files or company name meet. It then passes
 * over the records once with run, applying every closure to each record in list order. Field
 * indexes are looked up when a closure is built, so the table open in the current area must not
 * change between building and running the list.
 */
#include "db/maintenance/stock_item_repairs.h"

#include <functional>
#include <optional>
#include <vector>

#include "db/catalog/catalog_stock_items.h"
#include "db/catalog/site_reader.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"

namespace vq5::db {

namespace {

using Repair = std::function<table::Status(table::Table&)>;

// The field's index, or nullopt when the table lacks it; the callers use the result as a test that
// the field is present.
std::optional<int> field(const table::Table& t, std::string_view name) {
    return t.field_index(name);
}

// A repair of one field, when the table has it.
void add_if(std::vector<Repair>& repairs, const table::Table& t, std::string_view name,
            std::function<table::Status(table::Table&, int)> repair) {
    // A missing field adds no repair, so callers can name fields that only some layouts carry
    // without checking for them first.
    if (const std::optional<int> i = field(t, name)) {
        repairs.push_back([i = *i, repair](table::Table& r) { return repair(r, i); });
    }
}

table::Status set_to(table::Table& t, int i, const Value& v) {
    return t.set(i, v);
}

// The field's blank value: spaces, zero, the empty date.
Value blank_of(const table::Field& f) {
    // The dBASE type letters: N numeric, D date, L logical; any other type, such as C character,
    // gets empty text.
    switch (f.type) {
        case 'N':
            return Value::number(0);
        case 'D':
            return Value::empty_date();
        case 'L':
            return Value::logical(false);
        default:
            return Value::text("");
    }
}

table::Status clear(table::Table& t, int i) {
    return t.set(i, blank_of(t.field(i)));
}

// Only text that begins with a blank is changed; everything else succeeds untouched. For example,
// "  123" becomes "123".
table::Status strip_leading_blanks(table::Table& t, int i) {
    const Value v = t.get(i);
    if (!v.is_text() || v.as_text().empty() || v.as_text()[0] != ' ') return {};
    return t.set(i, Value::text(ltrim(v.as_text())));
}

// Any text that is not all blanks becomes "1", so " X " gives "1", while "   " and non-text values
// stay as they are.
table::Status one_where_set(table::Table& t, int i) {
    const Value v = t.get(i);
    if (!v.is_text() || trim(v.as_text()).empty()) return {};
    return t.set(i, Value::text("1"));
}

// A value that is not a number counts as 0, so the ROZODER repair treats it as a missing base
// price.
double number_at(const table::Table& t, int i) {
    const Value v = t.get(i);
    return v.is_number() ? v.as_number() : 0.0;
}

// For each record, the repairs run in the order they were added; the first failing status is
// returned from the callback and the remaining repairs for that record are skipped.
table::Status run(Session& s, const std::vector<Repair>& repairs) {
    // With nothing to repair, the records are not visited at all.
    if (repairs.empty()) return {};
    return table::for_each(s.areas().current(), {}, [&repairs](table::Table& t) {
        for (const Repair& r : repairs) {
            table::Status done = r(t);
            if (!done) return done;
        }
        return table::Status();
    });
}

}  // namespace

bool repair_stock_items(Session& s, const Site& site, bool had_data_ini) {
    const table::Table& t = s.areas().current().table();
    // This is set before any repair runs, so it keeps its value even when the pass fails.
    s.vars().set("JEST_KOD13", Value::logical(field(t, "KOD13").has_value()));
    std::vector<Repair> repairs;

    // The table gained its creation date in this run: every item counts from today.
    if (!had_data_ini) {
        const Value today = Value::date(s.clock().today());
        add_if(repairs, t, "DATA_INI",
               [today](table::Table& r, int i) { return set_to(r, i, today); });
    }
    // One batch per item from now on: the second to fourth batch slots are emptied.
    if (site.file("PARTIA1.TXT") && field(t, "PARTIA2") && field(t, "PARTIA4")) {
        // This gives up to twelve fields (PARTIA2 to PARTIA4, ILOSC_P2 and so on), each cleared
        // only where the table has it.
        for (const char* base : {"PARTIA", "ILOSC_P", "ILOSC_WYD", "TPS_P"}) {
            for (const char* n : {"2", "3", "4"}) add_if(repairs, t, std::string(base) + n, clear);
        }
        if (field(t, "PARTIA_X") && field(t, "PARTIA_XL")) {
            add_if(repairs, t, "PARTIA_X", one_where_set);
            add_if(repairs, t, "PARTIA_XL", one_where_set);
        }
    }
    // Reservations belong to running stations, and none runs during the maintenance.
    add_if(repairs, t, "REZERWA", clear);
    add_if(repairs, t, "REZERWA0", clear);
    for (const char* code : {"MAG", "INDEKS", "KOD13"})
        add_if(repairs, t, code, strip_leading_blanks);
    add_if(repairs, t, "OFERTA", clear);

    // ROZODER prices its items at the purchase price where no base price was entered.
    if (site.name_has("ROZODER") || site.name_has("R O Z O D E R")) {
        const std::optional<int> base = field(t, "CENA0");
        const std::optional<int> bought = field(t, "CENA_PZ");
        const std::optional<int> first = field(t, "CENA_01");
        if (base) {
            repairs.push_back([to = *base, bought, first](table::Table& r) -> table::Status {
                // CENA_PZ is tried first. Once it makes CENA0 nonzero, CENA_01 is skipped. For
                // example, with CENA0 0 and CENA_PZ 5.20, CENA0 becomes 5.20; with CENA_PZ 0,
                // CENA0 stays 0 and CENA_01 is copied next.
                for (const std::optional<int>& from : {bought, first}) {
                    if (!from || number_at(r, to) != 0.0) continue;
                    table::Status set = r.set(to, r.get(*from));
                    if (!set) return set;
                }
                return {};
            });
        }
    }
    return run(s, repairs).ok();
}

bool take_over_codes(Session& s, const Site& site) {
    const table::Table& t = s.areas().current().table();
    std::vector<Repair> repairs;
    const std::optional<int> kod13 = field(t, "KOD13");
    const std::optional<int> display = field(t, "KOD13DISP");
    const bool bar_codes = kod13 && display && bar_codes_first(site) && marker(s, "KOD13REP.TXT");
    if (bar_codes) {
        repairs.push_back(
            [to = *kod13, from = *display](table::Table& r) { return r.set(to, r.get(from)); });
    }
    const std::optional<int> sur = field(t, "SUR");
    const std::optional<int> indeks = field(t, "INDEKS");
    const bool raw_materials = sur && indeks && marker(s, "SUR.TXT") && marker(s, "SUR_MAG.TXT") &&
                               marker(s, "SUR_REP.TXT");
    if (raw_materials) {
        repairs.push_back(
            [to = *sur, from = *indeks](table::Table& r) { return r.set(to, r.get(from)); });
    }
    // The markers are deleted only after a successful pass, so a failed pass leaves them in place
    // and the take-over is asked for again on the next run.
    if (!run(s, repairs)) return false;
    // the repair markers are asked for once: one that stays repairs again, which changes nothing
    if (bar_codes) (void)fs::delete_file(s.paths(), "kod13rep.txt");
    if (raw_materials) (void)fs::delete_file(s.paths(), "sur_rep.txt");
    return true;
}

}  // namespace vq5::db
