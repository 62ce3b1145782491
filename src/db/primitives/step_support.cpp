/*
 * Shared helpers for start-up and maintenance steps, all acting on the session's work areas.
 * open_table empties the chosen area and opens through NET_USE. The field queries and repairs look
 * at the current area's table and do nothing when that area is empty. build_index_files resolves
 * every index name first, then builds the ones not yet written in one pass over the records. While
 * it builds, RecordsLine shows progress for large tables; afterwards it opens all the indexes in
 * the given order, and any failure leaves the area with no indexes.
 */
#include "db/primitives/step_support.h"

#include <utility>

#include "db/catalog/site_reader.h"
#include "db/primitives/net_use.h"
#include "db/primitives/tworz.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/ntx_bulk.h"
#include "platform/table/table_ops.h"
#include "state/station.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kStockArea = 2;

const table::Table* current_table(Session& s) {
    table::Area& area = s.areas().current();
    return area.in_use() ? &area.table() : nullptr;
}

// A large table's records counted on the row below the maintenance run's progress while its
// indexes gather their keys: the run stands at one table for a while, and the person at the
// station sees it move. Smaller tables are done before anyone could read it.
constexpr std::uint32_t kRecordsShownFrom = 100'000;
constexpr int kRecordsRow = 23;
constexpr int kRecordsCol = 30;

// Draws a record counter on a fixed screen row and puts the cursor back, so the run's own output
// is not disturbed. The destructor blanks the row if anything was shown.
class RecordsLine {
  public:
    explicit RecordsLine(Console& console) : console_(console) {}
    ~RecordsLine() {
        if (shown_) say(std::string());
    }
    void tell(std::uint32_t done, std::uint32_t total) {
        if (total < kRecordsShownFrom) return;
        // Redrawn only when the whole percent changes: with 250,000 records the line moves every
        // 2,500, at most 101 draws. total is at least kRecordsShownFrom here, so the division
        // never meets zero.
        const std::uint32_t percent = static_cast<std::uint32_t>(std::uint64_t{done} * 100 / total);
        if (shown_ && percent == percent_) return;
        percent_ = percent;
        shown_ = true;
        say("Rekordy: " + std::to_string(done) + "/" + std::to_string(total));
    }

  private:
    void say(const std::string& text) {
        const int row = console_.row(), col = console_.col();
        // Padded to the row's end so a shorter text covers the one before.
        console_.say(kRecordsRow, kRecordsCol, pad_right(text, Screen::kCols - kRecordsCol));
        console_.set_cursor(row, col);
        console_.flush();
    }
    Console& console_;
    bool shown_ = false;
    std::uint32_t percent_ = 0;
};

}  // namespace

bool open_table(Session& s, std::string_view file, std::string_view alias, const OpenHow& how) {
    if (how.area != 0) {
        s.areas().select(how.area);
        (void)s.areas().close(how.area);  // closing a table only this run had open
    }
    if (NET_USE(s, file, alias, how.exclusive, how.attempts)) return true;
    // NET_USE shows nothing when attempts run out on a table another station holds. The existence
    // test keeps this message to tables that are there.
    if (how.report && fs::file_exists(s.paths(), std::string(file) + ".dbf")) {
        say_unavailable(s, file);
    }
    return false;
}

bool say_unavailable(Session& s, std::string_view name) {
    ui::OKNO_(s.console(), unavailable_text(name));
    return false;
}

bool first_argument_begins(Session& s, std::string_view prefix) {
    // The WWW variable's text is upper-cased, so prefixes must be given in upper case.
    return begins_with(upper_az(state::text_of(s.vars(), "WWW")), prefix);
}

std::string in_folder(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    return std::string(folder) + "\\" + std::string(name);
}

bool create_from_layout(Session& s, std::string_view table, const Layout& layout,
                        const Site& site) {
    // The layout is turned into a description for this site and handed to TWORZ with the station
    // number from the session's variables.
    return TWORZ(s, layout_description(table, layout, site), true, state::station_number(s.vars()));
}

std::optional<int> field_width(Session& s, std::string_view field) {
    table::Area& area = s.areas().current();
    if (!area.in_use()) return std::nullopt;
    const std::optional<int> i = area.table().field_index(field);
    if (!i) return std::nullopt;
    return area.table().field(*i).width;
}

bool has_field(Session& s, std::string_view field) {
    return field_width(s, field).has_value();
}

bool narrower(Session& s, std::string_view field, int width) {
    return field_width(s, field).value_or(0) < width;
}

bool build_index_files(Session& s, std::string_view folder, const std::vector<IndexFile>& files,
                       std::size_t already_built) {
    table::Area& area = s.areas().current();
    std::vector<std::pair<std::string, std::string>> named;  // DOS name, path
    std::vector<table::Area::NewIndex> fresh;
    for (const IndexFile& f : files) {
        const std::string name = in_folder(folder, f.file) + ".ntx";
        const fs::Result<std::string> path = s.paths().resolve(name);
        if (!path) {
            area.clear_indexes();
            say_unavailable(s, name);
            return false;
        }
        // named.size() is this file's position, so the first already_built files are only opened.
        // With already_built 1 and three files, the second and third are built.
        if (named.size() >= already_built) fresh.push_back({path.value(), f.key, false});
        named.emplace_back(name, path.value());
    }
    // Every index of the table from one pass over its records.
    area.clear_indexes();
    if (!fresh.empty()) {
        RecordsLine records(s.console());
        const table::Status built = area.create_indexes(
            fresh, [&](std::uint32_t done, std::uint32_t total) { records.tell(done, total); });
        if (!built) {
            // The index the failure speaks of (or its new file beside it); else the first.
            std::string failed = named[already_built].first;
            for (const auto& [name, path] : named) {
                if (built.error().file == path || built.error().file == table::ntx_fresh_path(path))
                    failed = name;
            }
            area.clear_indexes();
            say_unavailable(s, failed);
            return false;
        }
    }
    for (const auto& [name, path] : named) {
        if (!area.open_index(path)) {
            area.clear_indexes();
            say_unavailable(s, name);
            return false;
        }
    }
    // a move: nothing changed waits in the buffer
    (void)area.go_top();
    return true;
}

Site step_site(Session& s, std::string_view hh) {
    Site site = read_site(s, hh);
    const Value* kod13 = s.vars().find("JEST_KOD13");
    // JEST_KOD13 counts only when the variable exists, holds a logical and is true.
    site.jest_kod13 = kod13 != nullptr && kod13->is_logical() && kod13->as_logical();
    site.table_fields = fields_of(s);
    const table::Area& stock = s.areas().area(kStockArea);
    // Stock fields are gathered only when area 2 holds a table under alias AS, in any letter case.
    if (stock.in_use() && upper_az(stock.alias()) == "AS") {
        for (const table::Field& f : stock.table().fields()) {
            site.stock_fields.insert(upper_az(f.name));
        }
    }
    return site;
}

std::optional<table::Field> first_field_leading_part_of(Session& s, std::string_view word) {
    const table::Table* t = current_table(s);
    if (t == nullptr) return std::nullopt;
    for (const table::Field& f : t->fields()) {
        // The field name is upper-cased but word is not, so word must be in upper case. Fields are
        // tried in table order, so a field "T" ahead of "TEZ" wins for "TEZ".
        if (begins_with(word, upper_az(f.name))) return f;
    }
    return std::nullopt;
}

int fields_beginning_with(Session& s, std::string_view prefix) {
    const table::Table* t = current_table(s);
    if (t == nullptr) return 0;
    int n = 0;
    for (const table::Field& f : t->fields()) {
        // Field names are upper-cased, while prefix is taken as given.
        if (begins_with(upper_az(f.name), prefix)) ++n;
    }
    return n;
}

bool table_is_empty(Session& s) {
    table::Area& area = s.areas().current();
    // a move: nothing changed waits in the buffer
    (void)area.go_top();
    // eof straight after go_top means no visible record, and the area is left on its top record.
    return area.eof();
}

bool strip_leading_blanks(Session& s, std::string_view field) {
    table::Area& area = s.areas().current();
    const table::Table* t = current_table(s);
    if (t == nullptr) return true;
    const std::optional<int> i = t->field_index(field);
    // Only character fields are touched; a missing table or field counts as success.
    if (!i || t->field(*i).type != 'C') return true;
    const table::Status walked =
        table::for_each(area, {}, [&](table::Table& record) -> table::Status {
            const std::string_view raw = record.raw_field(*i);
            // Records that do not start with a blank are left unwritten.
            if (raw.empty() || raw[0] != ' ') return {};
            return record.set(*i, Value::text(ltrim(raw)));
        });
    // say_table_fault always returns false, so a failed walk gives false after its message.
    return walked || say_table_fault(s, *t, walked.error());
}

bool set_in_every_record(Session& s, std::string_view field, const Value& value) {
    table::Area& area = s.areas().current();
    const table::Table* t = current_table(s);
    if (t == nullptr) return true;
    const std::optional<int> i = t->field_index(field);
    if (!i) return true;
    const table::Status walked =
        table::for_each(area, {}, [&](table::Table& record) { return record.set(*i, value); });
    return walked || say_table_fault(s, *t, walked.error());
}

void open_existing_indexes(Session& s, std::string_view folder,
                           const std::vector<IndexFile>& files) {
    table::Area& area = s.areas().current();
    area.clear_indexes();
    for (const IndexFile& f : files) {
        const std::string name = in_folder(folder, f.file) + ".ntx";
        // Existence is checked first, so absent files are passed over without a message.
        if (!fs::file_exists(s.paths(), name)) continue;
        const fs::Result<std::string> path = s.paths().resolve(name);
        // a missing index only slows the lookups; the table is still read whole
        if (path) (void)area.open_index(path.value());
    }
    // a move: nothing changed waits in the buffer
    (void)area.go_top();
}

}  // namespace vq5::db
