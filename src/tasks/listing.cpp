/*
 * Prints the current work area's table as a fixed-width text report through the console's line
 * output. listing_columns fixes the layout once from the table's fields, and listing_header and
 * listing_line format against that same layout, so every line has the width listing_width gives.
 * LISTING drives them: printer set-up, heading block, the framed header, one line per record in
 * the area's order, the framed header again and a signature, then the area goes back to the record
 * it started on.
 */
#include "tasks/listing.h"

#include <algorithm>

#include "platform/runtime/date.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::tasks {

namespace {

constexpr int kDateWidth = 10;  // dd.mm.yyyy
constexpr int kMemoWidth = 4;   // "Memo", as the system lists a memo field

// Printer set-up: PCL for the laser printers (portrait, symbol set 10U, fixed pitch 20 cpi,
// 10 point, upright, medium, typeface 4101, letter quality); Epson line spacing 32/216 inch,
// then 12 cpi condensed.
constexpr std::string_view kPclSetUp =
    "\x1B&l0O\x1B(10U\x1B(s0P\x1B(s20H\x1B(s10V\x1B(s0S\x1B(s0B\x1B(s4101T\x1B(s2Q";
// Split in two literals: written as one, the hex escape would take the following 3 as a further
// hex digit.
constexpr std::string_view kEpsonSpacing =
    "\x1B"
    "3 ";
constexpr std::string_view kEpsonCondensed = "\x1B!\x05";

// Rows whose partner code starts with this byte close a group of the report.
constexpr char kGroupEnd = '\xA0';

// Dates print as dd.mm.yyyy and memos as the word Memo, so their stored widths (8 for a date) do
// not apply.
int display_width(const table::Field& f) {
    switch (f.type) {
        case 'D':
            return kDateWidth;
        case 'M':
            return kMemoWidth;
        default:
            return f.width;
    }
}

std::string value_text(const table::Table& t, const ListingColumn& c) {
    const Value v = t.get(c.field);
    switch (c.type) {
        case 'N': {
            // A zero, or a value that is not a number, prints as blanks of the field's width, then
            // is right-aligned in the column: a 14,2 field holding 0 gives 14 blanks.
            const double n = v.is_number() ? v.as_number() : 0.0;
            const std::string shown =
                n == 0.0 ? std::string(static_cast<std::size_t>(c.field_width), ' ')
                         : number_text(n, c.field_width, c.decimals);
            return pad_left(shown, static_cast<std::size_t>(c.width));
        }
        case 'D':
            return pad_right(format_dmy(v.is_date() ? v.as_date() : kEmptyDate),
                             static_cast<std::size_t>(c.width));
        case 'L':
            return pad_right(v.is_logical() && v.as_logical() ? "T" : "F",
                             static_cast<std::size_t>(c.width));
        case 'M':
            return pad_right("Memo", static_cast<std::size_t>(c.width));
        default:
            return pad_right(upper_az(v.is_text() ? v.as_text() : std::string()),
                             static_cast<std::size_t>(c.width));
    }
}

// Each emitted piece becomes a line of its own: the bytes, then the output's line end.
class ReportLines {
  public:
    explicit ReportLines(LineOutput& out) : out_(out) {}
    void operator()(std::string_view bytes) {
        out_.text(bytes);
        out_.new_line();
    }

  private:
    LineOutput& out_;
};

// Throws when FIRMA is not open; NODB1 and NODB2 are printed only when the table has the field and
// it is not blank.
void company_block(Session& s, ReportLines& emit) {
    const std::optional<int> area = s.areas().find("FIRMA");
    if (!area || !s.areas().area(*area).in_use()) {
        throw RuntimeError("LISTING: the company table FIRMA is not open");
    }
    const table::Table& firma = s.areas().area(*area).table();
    emit(firma.text("NODB"));
    for (const char* optional : {"NODB1", "NODB2"}) {
        const std::string line = firma.text(optional);
        if (firma.field_index(optional) && !trim(line).empty()) emit(line);
    }
    emit(firma.text("KODB") + " " + firma.text("MODB"));
    emit(firma.text("UODB"));
}

void check(const table::Status& st) {
    if (!st.ok()) throw RuntimeError("LISTING: " + st.error().message());
}

}  // namespace

std::vector<ListingColumn> listing_columns(const table::Table& t, int count) {
    const int n = count <= 0 ? t.field_count() : std::min(count, t.field_count());
    std::vector<ListingColumn> columns;
    for (int i = 0; i < n; ++i) {
        const table::Field& f = t.field(i);
        const int shown = display_width(f);
        // A column is never narrower than its name: a date field DATA_SP of width 8 takes 10, a
        // character field X_X of width 1 takes 3.
        columns.push_back({i, f.name, f.type, f.width, f.decimals,
                           std::max(shown, static_cast<int>(f.name.size()))});
    }
    return columns;
}

int listing_width(const std::vector<ListingColumn>& columns) {
    int w = 0;
    for (const ListingColumn& c : columns) w += c.width;
    // Columns 8, 13 and 50 wide give 71 plus 2 separating blanks, 73; no columns give 0.
    return columns.empty() ? 0 : w + static_cast<int>(columns.size()) - 1;
}

std::string listing_header(const std::vector<ListingColumn>& columns) {
    std::string line;
    for (const ListingColumn& c : columns) {
        if (&c != &columns.front()) line += ' ';
        const auto w = static_cast<std::size_t>(c.width);
        line += c.type == 'N' ? pad_left(c.name, w) : pad_right(c.name, w);
    }
    return line;
}

std::string listing_line(const table::Table& t, const std::vector<ListingColumn>& columns) {
    std::string line;
    for (const ListingColumn& c : columns) {
        if (&c != &columns.front()) line += ' ';
        line += value_text(t, c);
    }
    return line;
}

void LISTING(Session& s, int count, std::string_view title) {
    table::Area& area = s.areas().current();
    if (!area.in_use()) throw RuntimeError("LISTING: no table is open in the current work area");
    // Kept so the walk below, which starts at the top, can end back where the caller stood.
    const std::uint32_t remembered = area.recno();
    const std::vector<ListingColumn> columns = listing_columns(area.table(), count);
    const auto width = static_cast<std::size_t>(listing_width(columns));
    const std::string header = listing_header(columns);
    const std::string double_rule(width, '=');
    const Vars& vars = s.vars();

    ReportLines emit(s.console().output());
    if (begins_with(state::text_of(vars, "M_DRUKARKA"), "PACKARD")) {
        emit(kPclSetUp);
    } else {
        emit(kEpsonSpacing);
        emit(kEpsonCondensed);
    }
    const std::string department = state::text_of(vars, "J_FV_SYMBO");
    if (!trim(department).empty()) {
        emit("ODDz. : " + department);
        emit("-----------");
    }
    company_block(s, emit);
    emit("");
    emit(title);
    emit(double_rule);
    emit(header);
    emit(double_rule);

    // A table without an ODB field never gets group rules.
    const std::optional<int> odb = area.table().field_index("ODB");
    check(area.go_top());
    while (!area.eof()) {
        emit(listing_line(area.table(), columns));
        // Read before the skip, which moves the area on; the rule goes out only when another
        // record follows, so the last group is closed by the double rule.
        const bool group_end = odb && begins_with(area.table().raw_field(*odb), {&kGroupEnd, 1});
        check(area.skip(1));
        if (group_end && !area.eof()) emit(std::string(width, '-'));
    }

    emit(double_rule);
    emit(header);
    emit(double_rule);
    emit("");
    emit("");
    emit("");
    emit("Sporzadzil(a): " + rtrim(state::text_of(vars, "M_NAZWISKO")) + " .....................");
    emit("\f");
    check(area.go_to(remembered));
}

}  // namespace vq5::tasks
