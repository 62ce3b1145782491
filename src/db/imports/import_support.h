// What the two start-up imports share: the work areas the start-up open leaves them, fields
// read and written by name where the table has them, the month they import into and its
// document date, and the delivered tables (the fields an import reads, the message that one
// cannot be imported, and their records removed once imported).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"
#include "db/primitives/area_fields.h"
#include "platform/runtime/date.h"
#include "platform/session/session.h"
#include "platform/table/work_areas.h"

namespace vq5::db::imports {

// Work areas as the start-up open leaves them.
inline constexpr int kStockArea = 2;       // as, order 1 = mag+indeks
inline constexpr int kCustomerArea = 3;    // zo, order 1 = odb
inline constexpr int kBufferArea = 4;      // dd, the station's document buffer
inline constexpr int kLineArea = 5;        // dow, order 1 = rd+nrd+lp
inline constexpr int kHeaderArea = 6;      // dowod, order 1 = rd+nrd+STR(RECNO(),6)
inline constexpr int kTypeArea = 9;        // slow, order 1 = rd
inline constexpr int kSupplierArea = 103;  // zd
inline constexpr int kPersonArea = 104;    // zp
inline constexpr int kFarmerArea = 203;    // zf
// The delivered tables.
inline constexpr int kDeliveredLinesArea = 55;    // krowa or wz1
inline constexpr int kDeliveredHeadersArea = 66;  // wz0

// Fields and public variables by name, as the posting reads them too.
using db::date;
using db::has;
using db::number;
using db::put;
using db::put_number;
using db::put_text;
using db::seek;
using db::select;
using db::text;
using db::var_number;
using db::var_text;

// A document number as the tables key it: right-aligned in 8 characters.
std::string document_number(long number);

// --- The month ---

// The imports write only into the company's current month, never into an archive: HH_ARC
// empty and FIRMA->BMR (MM.YY) naming the month folder HH.
bool in_archive(Session& s);
bool hh_is_company_period(Session& s);

struct Month {
    JulianDay first = kEmptyDate;
    JulianDay last = kEmptyDate;
    bool holds(JulianDay d) const { return d >= first && d <= last; }
};
Month month_of(Session& s);  // of HH

// The date of a document written by an import: today when today lies in the month, its last
// day when today is later, its first day when today is earlier.
JulianDay document_date(Session& s);

// --- Delivered tables ---

// The first field the import reads that the open table lacks (see delivered_fields_read).
std::optional<std::string> missing_field(const table::Table& t, std::string_view table);

// "Brak pola <field> w <file>": the file stays for the next start, untouched.
void say_missing_field(Session& s, std::string_view file, std::string_view field);

// "<file>: nie wczytano <n> rek.": records an import left out (kept where they can be).
void say_not_imported(Session& s, std::string_view file, long count);

// Writes the table open alone in `area` anew through the safe replacement: with the visible
// records in its own layout, or empty in `empty_layout` when it holds none and a layout is
// given. The area is closed afterwards. False after the message naming the table.
bool keep_visible_records(Session& s, std::string_view table, int area,
                          const std::optional<Layout>& empty_layout = std::nullopt);

// The document type `rd` current in slow (area 9); when missing it is appended (waiting
// `seconds`) with `fields` (each a field name and its value). False when it is neither there
// nor could be appended.
bool ensure_type(Session& s, const std::string& rd,
                 const std::vector<std::pair<const char*, Value>>& fields, double seconds);

}  // namespace vq5::db::imports
