#include "tasks/posting/posting_areas.h"

#include "db/primitives/rec_lock.h"
#include "state/var_text.h"

namespace vq5::tasks::posting {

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

void put(table::Area& a, std::string_view field, const Value& value) {
    if (!a.in_use()) return;
    const std::optional<int> i = a.table().field_index(field);
    // a failed write stays kept by the table and is told when the document is done
    if (i) (void)a.set(*i, value);
}

void put_text(table::Area& a, std::string_view field, const std::string& value) {
    put(a, field, Value::text(value));
}

void put_number(table::Area& a, std::string_view field, double value) {
    put(a, field, Value::number(value));
}

void copy_field(const table::Area& from, table::Area& to, std::string_view field) {
    if (!has(from, field) || !has(to, field)) return;
    put(to, field, from.table().get(field));
}

void lock_probe(Session& s, int number, double seconds) {
    table::Area& a = select(s, number);
    if (!a.in_use() || a.eof()) return;
    // only a probe: nothing was written under the lock
    if (db::REC_LOCK(s, seconds)) (void)a.table().unlock();
}

void release_type(Session& s) {
    table::Area& slow = s.areas().area(kTypeArea);
    // a failed write stays kept by the table and is told when the document is done
    if (slow.in_use() && slow.table().locked_record()) (void)slow.table().unlock();
}

bool seek(Session& s, int number, const std::string& key) {
    table::Area& a = s.areas().area(number);
    if (!a.in_use()) return false;
    return a.seek(Value::text(key)).ok() && a.found() && !a.eof();
}

std::string var_text(Session& s, std::string_view name) {
    return state::text_of(s.vars(), name);
}

double var_number(Session& s, std::string_view name) {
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

}  // namespace vq5::tasks::posting
