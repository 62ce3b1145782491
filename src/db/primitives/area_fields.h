// Fields and public variables read and written by name the way the posting and the imports
// need them: a table of an older layout simply has fewer fields, so a field it lacks reads as
// the empty value of its kind and takes no write; a variable that is missing or of another
// kind reads as "", 0, the empty date or false.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/date.h"
#include "platform/session/session.h"
#include "platform/table/work_areas.h"

namespace vq5::db {

// Selects work area `number` and returns it.
table::Area& select(Session& s, int number);

std::string text(const table::Area& a, std::string_view field);
double number(const table::Area& a, std::string_view field);
JulianDay date(const table::Area& a, std::string_view field);
bool has(const table::Area& a, std::string_view field);

// Writes a field where the table has it. False only when the area holds no table or the table
// has the field and the write failed; the table keeps that fault too, for tell_write_faults.
bool put(table::Area& a, std::string_view field, const Value& value);
bool put_text(table::Area& a, std::string_view field, const std::string& value);
bool put_number(table::Area& a, std::string_view field, double value);

// Seeks in the controlling index of area `number`; true when found.
bool seek(Session& s, int number, const std::string& key);

std::string var_text(Session& s, std::string_view name);
double var_number(Session& s, std::string_view name);
JulianDay var_date(Session& s, std::string_view name);
bool var_logical(Session& s, std::string_view name);

}  // namespace vq5::db
