// The work areas a posting writes through and the few moves it makes in each of them: a field
// written only where the table has it, the lock probe that waits while another station holds
// a record, and the public variables read as the posting needs them.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"
#include "platform/table/work_areas.h"

namespace vq5::tasks::posting {

// Work areas as the start-up open leaves them.
inline constexpr int kStockArea = 2;        // as, order 1 = mag+indeks
inline constexpr int kCustomerArea = 3;     // zo, order 1 = odb
inline constexpr int kBufferArea = 4;       // dd, the station's document buffer
inline constexpr int kLineArea = 5;         // dow
inline constexpr int kHeaderArea = 6;       // dowod, order 1 = rd+nrd+STR(RECNO(),6)
inline constexpr int kTypeArea = 9;         // slow, order 1 = rd
inline constexpr int kWarehouseArea = 203;  // zf, the month's partner table, order 1 = odb

// Selects work area `number` and returns it.
table::Area& select(Session& s, int number);

// The field's value when the table has it; the empty value of its kind otherwise.
std::string text(const table::Area& a, std::string_view field);
double number(const table::Area& a, std::string_view field);
JulianDay date(const table::Area& a, std::string_view field);
bool has(const table::Area& a, std::string_view field);

// Writes a field where the table has it; a table of an older layout simply has less.
void put(table::Area& a, std::string_view field, const Value& value);
void put_text(table::Area& a, std::string_view field, const std::string& value);
void put_number(table::Area& a, std::string_view field, double value);
// Copies a field from one table into another where both have it.
void copy_field(const table::Area& from, table::Area& to, std::string_view field);

// Locks the current record of area `number` for up to `seconds` and releases it at once: the
// posting waits while another station holds it. Nothing on the end of the table.
void lock_probe(Session& s, int number, double seconds);

// The type record held since the drawing of the number is let go; the unlock writes its
// counter (a failed write stays kept by the table and is told when the document is done).
void release_type(Session& s);

// Seeks in the controlling index of area `number`; true when found.
bool seek(Session& s, int number, const std::string& key);

// Public variables as the posting reads them: a variable that is missing or of another kind
// reads as "", 0, the empty date or false.
std::string var_text(Session& s, std::string_view name);
double var_number(Session& s, std::string_view name);
JulianDay var_date(Session& s, std::string_view name);
bool var_logical(Session& s, std::string_view name);

}  // namespace vq5::tasks::posting
