/*
 * Thin readers and writers over work areas and session variables. Each one first checks that the
 * area holds a table, or that the variable exists with the right kind, and otherwise falls back to
 * an empty value.
 */
#include "db/primitives/area_fields.h"

#include <optional>

#include "state/var_text.h"

namespace vq5::db {

table::Area& select(Session& s, int number) {
    s.areas().select(number);
    return s.areas().current();
}

std::string text(const table::Area& a, std::string_view field) {
    return a.in_use() ? a.table().text(field) : std::string();
}

double number(const table::Area& a, std::string_view field) {
    return a.in_use() ? a.table().number(field) : 0.0;
}

JulianDay date(const table::Area& a, std::string_view field) {
    return a.in_use() ? a.table().date(field) : kEmptyDate;
}

bool has(const table::Area& a, std::string_view field) {
    return a.in_use() && a.table().field_index(field).has_value();
}

// A missing field counts as success, so callers can write one field list to tables of every
// layout. Only a present field whose set fails gives false.
bool put(table::Area& a, std::string_view field, const Value& value) {
    if (!a.in_use()) return false;
    const std::optional<int> i = a.table().field_index(field);
    return !i || a.set(*i, value).ok();
}

bool put_text(table::Area& a, std::string_view field, const std::string& value) {
    return put(a, field, Value::text(value));
}

bool put_number(table::Area& a, std::string_view field, double value) {
    return put(a, field, Value::number(value));
}

// Needs at least one index to seek in. Besides found(), the record must also not be at end of
// file.
bool seek(Session& s, int number, const std::string& key) {
    table::Area& a = s.areas().area(number);
    if (!a.in_use() || a.index_count() == 0) return false;
    return a.seek(Value::text(key)).ok() && a.found() && !a.eof();
}

std::string var_text(Session& s, std::string_view name) {
    return state::text_of(s.vars(), name);
}

double var_number(Session& s, std::string_view name) {
    // A variable holding the text "12" reads as 0, not 12: only a number value is taken.
    if (!s.vars().exists(name)) return 0;
    const Value& v = s.vars().get(name);
    return v.is_number() ? v.as_number() : 0;
}

JulianDay var_date(Session& s, std::string_view name) {
    if (!s.vars().exists(name)) return kEmptyDate;
    const Value& v = s.vars().get(name);
    return v.is_date() ? v.as_date() : kEmptyDate;
}

bool var_logical(Session& s, std::string_view name) {
    if (!s.vars().exists(name)) return false;
    const Value& v = s.vars().get(name);
    return v.is_logical() && v.as_logical();
}

}  // namespace vq5::db
