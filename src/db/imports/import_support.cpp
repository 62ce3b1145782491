/*
 * Helpers shared by the imports. They cover the padded document key, and the checks that the month
 * folder HH is the company's current month and not an archive. They give the month's bounds and
 * clamp a document date into them. They report delivered tables that lack a field or whose records
 * were left out. They rewrite a delivered table with only its visible records, and append a
 * missing document type. The two table-writing helpers work in the fixed work areas declared in
 * the header.
 */
#include "db/imports/import_support.h"

#include "db/catalog/catalog_imports.h"
#include "db/catalog/site_reader.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/net_use.h"
#include "db/primitives/table_replacement.h"
#include "db/sign_on/company_table.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/period.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db::imports {

namespace {

// A message about a delivered file stays this long (or until a key).
constexpr double kMessageSeconds = 3;

}  // namespace

std::string document_number(long number) {
    // For example, 42 becomes six blanks followed by "42".
    return pad_left(std::to_string(number), 8);
}

bool in_archive(Session& s) {
    return !trim(var_text(s, "HH_ARC")).empty();
}

bool hh_is_company_period(Session& s) {
    const std::string hh = var_text(s, "HH");
    // A shorter HH cannot hold both parts and never matches.
    if (hh.size() < 5) return false;
    // The two-character parts are swapped around a dot, so an HH of "24.03" is compared as
    // "03.24".
    return company_text(s, "BMR") == hh.substr(3, 2) + "." + hh.substr(0, 2);
}

Month month_of(Session& s) {
    const std::string hh = var_text(s, "HH");
    Month m;
    // A month start or end that cannot be parsed stays kEmptyDate.
    m.first = parse_dmy(state::P_MIES(hh)).value_or(kEmptyDate);
    m.last = parse_dmy(state::K_MIES_FK(hh)).value_or(kEmptyDate);
    return m;
}

JulianDay document_date(Session& s) {
    const Month m = month_of(s);
    const JulianDay today = s.clock().today();
    // Today after the month gives the last day, and today before it gives the first day.
    if (today > m.last) return m.last;
    if (today < m.first) return m.first;
    return today;
}

std::optional<std::string> missing_field(const table::Table& t, std::string_view table) {
    for (std::string_view f : delivered_fields_read(table)) {
        // Fields are checked in the order delivered_fields_read lists them, so only the first
        // absent one is reported.
        if (!t.field_index(f)) return std::string(f);
    }
    return std::nullopt;
}

void say_missing_field(Session& s, std::string_view file, std::string_view field) {
    ui::OKNO_(s.console(), "Brak pola " + std::string(field) + " w " + std::string(file),
              Value::number(kMessageSeconds));
}

void say_not_imported(Session& s, std::string_view file, long count) {
    ui::OKNO_(s.console(), std::string(file) + ": nie wczytano " + std::to_string(count) + " rek.",
              Value::number(kMessageSeconds));
}

bool keep_visible_records(Session& s, std::string_view table, int area,
                          const std::optional<Layout>& empty_layout) {
    table::Area& old = s.areas().area(area);
    const table::Result<std::uint64_t> visible = table::count_records(old, {});
    // When the count fails, the table fault is reported and its result returned before anything is
    // replaced.
    if (!visible) return say_table_fault(s, old.table(), visible.error());
    std::vector<table::FieldDef> fields = layout_of(old.table());
    // Only an empty table takes the given layout, built with the site settings. A table with
    // records keeps its own fields.
    if (visible.value() == 0 && empty_layout)
        fields = layout_fields(*empty_layout, read_site(s, ""));
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        // An empty replacement gets no records. Otherwise every visible record is appended, and
        // the visible count is returned as the fill's result instead of the append counts.
        if (visible.value() == 0) return std::uint64_t{0};
        table::Result<table::AppendCounts> kept = table::append_from(fresh, old, {});
        if (!kept) return kept.error();
        return visible.value();
    };
    // replace_table may select another area, so the caller's selection is restored after it.
    const int caller = s.areas().current_number();
    const bool replaced = replace_table(s, table, fields, fill, area);
    s.areas().select(caller);
    return replaced;
}

bool ensure_type(Session& s, const std::string& rd,
                 const std::vector<std::pair<const char*, Value>>& fields, double seconds) {
    // An existing type is left as it is, and the seek leaves slow on it.
    if (seek(s, kTypeArea, rd)) return true;
    table::Area& slow = select(s, kTypeArea);
    if (!slow.in_use() || !ADD_REC(s, seconds)) return false;
    bool written = true;
    // Every field is tried even after one fails; `written` stays true only if all of them
    // succeeded.
    for (const auto& [field, value] : fields) written = put(slow, field, value) && written;
    // The commit is attempted whatever the field writes gave. The result is true only when both
    // the writes and the commit succeeded.
    const bool committed = slow.table().commit().ok();
    // the record is written; the lock only guarded the write
    (void)slow.table().unlock();
    return written && committed;
}

}  // namespace vq5::db::imports
