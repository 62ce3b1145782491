/*
 * Helpers over the table in the current work area for the document and partner steps. Each one
 * that reads fields first asks current_table, which is null when the area holds no table, and then
 * does nothing or returns an empty result. The repairs walk every record through table::for_each
 * and ignore its Status.
 */
#include "db/primitives/document_step_tools.h"

#include "db/catalog/site_reader.h"
#include "db/primitives/table_open.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

constexpr int kStockArea = 2;

const table::Table* current_table(Session& s) {
    table::Area& area = s.areas().current();
    return area.in_use() ? &area.table() : nullptr;
}

}  // namespace

bool first_argument_begins(Session& s, std::string_view prefix) {
    return begins_with(state::text_of(s.vars(), "WWW"), prefix);
}

bool open_step_table(Session& s, int area, std::string_view table, std::string_view alias,
                     int attempts, bool report) {
    // Without report this is open_alone. With it, the same select and close come before
    // open_or_report, which tells the station why the open failed.
    if (!report) return open_alone(s, area, table, alias, attempts);
    s.areas().select(area);
    (void)s.areas().close(area);
    return open_or_report(s, table, alias, true, attempts);
}

Site step_site(Session& s, std::string_view hh) {
    Site site = read_site(s, hh);
    const Value* kod13 = s.vars().find("JEST_KOD13");
    // Only a logical true counts; a missing JEST_KOD13, or one of another kind, leaves false.
    site.jest_kod13 = kod13 != nullptr && kod13->is_logical() && kod13->as_logical();
    site.table_fields = fields_of(s);
    const table::Area& stock = s.areas().area(kStockArea);
    // Stock fields are added only when area 2 holds a table under the alias AS, in any letter
    // case.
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
        // The upper-cased field name is tested as a prefix of word: for the word "TEZ", a field
        // "TE" matches and a field "TEZA" does not.
        if (begins_with(word, upper_az(f.name))) return f;
    }
    return std::nullopt;
}

int fields_beginning_with(Session& s, std::string_view prefix) {
    const table::Table* t = current_table(s);
    if (t == nullptr) return 0;
    int n = 0;
    for (const table::Field& f : t->fields()) {
        if (begins_with(upper_az(f.name), prefix)) ++n;
    }
    return n;
}

bool table_is_empty(Session& s) {
    table::Area& area = s.areas().current();
    (void)area.go_top();
    return area.eof();
}

void strip_leading_blanks(Session& s, std::string_view field) {
    table::Area& area = s.areas().current();
    const table::Table* t = current_table(s);
    if (t == nullptr) return;
    const std::optional<int> i = t->field_index(field);
    if (!i || t->field(*i).type != 'C') return;
    (void)table::for_each(area, {}, [&](table::Table& record) -> table::Status {
        const std::string_view raw = record.raw_field(*i);
        // Only values whose stored text starts with a blank are rewritten, so records already
        // left-aligned take no write.
        if (raw.empty() || raw[0] != ' ') return {};
        return record.set(*i, Value::text(ltrim(raw)));
    });
}

void set_in_every_record(Session& s, std::string_view field, const Value& value) {
    table::Area& area = s.areas().current();
    const table::Table* t = current_table(s);
    if (t == nullptr) return;
    const std::optional<int> i = t->field_index(field);
    if (!i) return;
    (void)table::for_each(area, {}, [&](table::Table& record) { return record.set(*i, value); });
}

void open_existing_indexes(Session& s, std::string_view folder,
                           const std::vector<IndexFile>& files) {
    table::Area& area = s.areas().current();
    // The list is cleared first, so when the first file is missing, the first existing one becomes
    // controlling.
    area.clear_indexes();
    for (const IndexFile& f : files) {
        const std::string name = in_folder(folder, f.file) + ".ntx";
        if (!fs::file_exists(s.paths(), name)) continue;
        const fs::Result<std::string> path = s.paths().resolve(name);
        if (path) (void)area.open_index(path.value());
    }
    (void)area.go_top();
}

}  // namespace vq5::db
