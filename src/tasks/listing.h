// LISTING: the table of the current work area printed as one fixed-width report, its columns
// taken from the table's own fields, under the company's name and a title and framed by the
// column header; the egg report lists its result table with it. The column layout is shared
// with the full-screen browse of a table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/session/session.h"
#include "platform/table/table.h"

namespace vq5::tasks {

// One column of a listing: a field and the width it is printed in, which is its display width
// (10 for a date) or the length of its name when that is longer.
struct ListingColumn {
    int field = 0;
    std::string name;
    char type = 'C';
    int field_width = 0;
    int decimals = 0;
    int width = 0;
};

// The first `count` fields of the table (all of them when count is 0 or below, or more than
// the table has).
std::vector<ListingColumn> listing_columns(const table::Table& t, int count);

// The line width: the columns and one blank between neighbours.
int listing_width(const std::vector<ListingColumn>& columns);

// The field names, numeric ones right-aligned in their columns, the others left-aligned.
std::string listing_header(const std::vector<ListingColumn>& columns);

// The current record as a listing line: numbers right-aligned with the field's decimals and
// blank when zero, dates as dd.mm.yyyy, texts with a-z in upper case, each in its column.
std::string listing_line(const table::Table& t, const std::vector<ListingColumn>& columns);

// Prints the current work area's table through the console's line output (the report file
// while the viewer runs a report): printer set-up for M_DRUKARKA ("PACKARD" PCL, otherwise
// Epson), the department J_FV_SYMBO when set, the company record FIRMA, the title, the framed
// column header, a line per record in the area's order (a rule of "-" after a record whose ODB
// starts with 0xA0, unless it is the last), the framed header again, the signature line for
// M_NAZWISKO and a form feed. Every line ends in CR LF. The area stays on the record it was on.
void LISTING(Session& s, int count, std::string_view title);

}  // namespace vq5::tasks
