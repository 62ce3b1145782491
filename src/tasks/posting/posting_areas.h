// The work areas a posting writes through and the few moves it makes in each of them: a field
// written only where the table has it, the lock probe that waits while another station holds
// a record, and the public variables read as the posting needs them.
#pragma once

#include <string>
#include <string_view>

#include "db/primitives/area_fields.h"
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

// Fields and public variables by name, as the imports read them too. A failed write stays
// kept by the table and is told when the document is done.
using db::date;
using db::has;
using db::number;
using db::put;
using db::put_number;
using db::put_text;
using db::seek;
using db::select;
using db::text;
using db::var_date;
using db::var_logical;
using db::var_number;
using db::var_text;

// Copies a field from one table into another where both have it.
void copy_field(const table::Area& from, table::Area& to, std::string_view field);

// Locks the current record of area `number` for up to `seconds` and releases it at once: the
// posting waits while another station holds it. Nothing on the end of the table.
void lock_probe(Session& s, int number, double seconds);

// The type record held since the drawing of the number is let go; the unlock writes its
// counter (a failed write stays kept by the table and is told when the document is done).
void release_type(Session& s);

}  // namespace vq5::tasks::posting
