#include "tasks/egg_report.h"

#include <string>

#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/console/entry_form.h"
#include "platform/console/key_codes.h"
#include "platform/fs/folders.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "state/period.h"
#include "state/station.h"
#include "state/var_text.h"
#include "tasks/egg_month_scan.h"
#include "tasks/egg_result.h"
#include "tasks/egg_tables.h"
#include "tasks/table_browse.h"
#include "ui/message_window.h"

namespace vq5::tasks {

namespace {

constexpr int kListedFields = 14;  // ODB to ILOSC; the rest are for the spreadsheet only
const Value kLeftStanding = Value::text("");

struct DialogLine {
    int row;
    const char* text;
};

// The dialog as the installation it was made for sees it.
const DialogLine kDialog[] = {
    {7, "Raport dla firmy \"ZED-OVUVO\""},
    {8, "==========================="},
    {10, "Za okres"},
    {11, "     od:"},
    {12, "     do:"},
    {14, "Zalacznik nr [1..2]:"},
    {15, "   1-sprzedaz"},
    {16, "   2-zakup   "},
};
constexpr int kDialogCol = 10;

// Entry fields stand one column after their label.
constexpr int field_col(std::string_view label) {
    return kDialogCol + static_cast<int>(label.size()) + 1;
}

JulianDay date_of(const Vars& vars, std::string_view name) {
    const Value& v = vars.get(name);
    return v.is_date() ? v.as_date() : kEmptyDate;
}

// The period and the annex; false when the person left with Esc or gave wrong dates.
bool ask(Session& s) {
    Console& c = s.console();
    Vars& vars = s.vars();
    c.clear_screen();
    for (const DialogLine& line : kDialog) c.say(line.row, kDialogCol, line.text);
    EntryForm form(c);
    form.add({11, field_col("     od:"), Binding::to_var(vars, "D1"), "", {}});
    form.add({12, field_col("     do:"), Binding::to_var(vars, "D2"), "", {}});
    form.add({14, field_col("Zalacznik nr [1..2]:"), Binding::to_var(vars, "M_ZALACZNIK"), "9",
              [](const Value& v) {
                  return v.is_number() && (v.as_number() == 1 || v.as_number() == 2);
              }});
    c.show_cursor(true);
    const int key = form.read();
    c.show_cursor(false);
    if (key == key::kEsc) return false;

    const JulianDay from = date_of(vars, "D1");
    const JulianDay to = date_of(vars, "D2");
    // An empty date would send the walk through every month since the year 1.
    if (from == kEmptyDate || to == kEmptyDate || from > to) {
        ui::OKNO_(c, "Popraw daty");
        return false;
    }
    vars.set("M_S_Z", Value::text(vars.get("M_ZALACZNIK").as_number() == 1 ? "S" : "Z"));
    return true;
}

void check(const table::Status& st) {
    if (!st.ok()) throw RuntimeError("RAP_JAJA: " + st.error().message());
}

// Puts the work table's rows in report order into the result table; false after the message.
bool write_result(Session& s) {
    ui::OKNO_(s.console(), "RAPORT - PROSZE CZEKAC", kLeftStanding);
    table::Area& rows = s.areas().area(kEggArea);
    if (begins_with(state::text_of(s.vars(), "M_S_Z"), "Z")) {
        check(rows.create_index(resolved(s, egg_work_table(s) + ".ntx"), kPurchaseOrder));
    }
    const bool written = write_result_table(s, rows);
    // the station's own work table: whether the result got out of it is `written`
    (void)s.areas().close(kEggArea);
    if (!written) {
        db::say_unavailable(s, std::string(kResultTable) + ".dbf");
    }
    return written;
}

std::string report_file(Session& s) {
    const std::string plik = state::text_of(s.vars(), "PLIK");
    if (!plik.empty()) return plik;
    return "rob\\wydruk" + db::STR2(state::station_number(s.vars())) + ".prn";
}

// The result listed into the station's report file and shown; false after the message when
// the result table cannot be had.
bool show_result(Session& s) {
    table::WorkAreas& areas = s.areas();
    areas.select(kEggArea);
    if (!db::NET_USE(s, kResultTable, kEggAlias, true, 1)) {
        return db::say_unavailable(s, kResultTable);
    }
    const std::string plik = report_file(s);
    // The viewer writes the report file; its folder is made here the first time.
    if (const std::size_t folder = plik.find_last_of('\\'); folder != std::string::npos) {
        // a missing folder shows up as the report the viewer cannot write
        (void)fs::make_folders(s.paths(), plik.substr(0, folder));
    }
    const int annex = static_cast<int>(s.vars().get("M_ZALACZNIK").as_number());
    Args args = {Value::text("Listing"), Value::text(plik), Value::number(kListedFields),
                 Value::text("Zalacznik " + std::to_string(annex))};
    // the viewer shows its own messages
    (void)s.call("VIEW_DRUK", args);

    areas.select(kEggArea);
    table::Area& result = areas.current();
    if (result.in_use()) {
        check(result.go_top());
        if (db::FILE_X(s, "BROWSE.R2")) browse_table(s, result);
    }
    s.console().clear_screen();
    // Another station's report may replace the table as soon as this one has been read.
    (void)areas.close(kEggArea);
    return true;
}

}  // namespace

EggPeriod default_egg_period(std::string_view hh, JulianDay today) {
    EggPeriod p;
    const JulianDay yesterday = today - 1;
    p.to = parse_dmy(state::K_MIES_FK(hh)).value_or(yesterday);
    if (p.to > yesterday) p.to = yesterday;
    p.from = parse_dmy(state::P_MIES(hh)).value_or(p.to);
    if (p.from > p.to) p.from = p.to;
    return p;
}

Value RAP_JAJA(Session& s) {
    Vars& vars = s.vars();
    PrivateScope scope(vars);
    const EggPeriod period = default_egg_period(state::text_of(vars, "HH"), s.clock().today());
    scope.declare("D1", Value::date(period.from));
    scope.declare("D2", Value::date(period.to));
    scope.declare("M_ZALACZNIK", Value::number(1));
    scope.declare("M_S_Z", Value::text("S"));

    if (!create_egg_work_table(s) || !ask(s)) return Value::logical(false);

    ui::OKNO_(s.console(), "Prosze czekac ...", kLeftStanding);
    {
        Procedures::Frame frame(s.procedures(), "MIESIACE_JAJ");
        MIESIACE_JAJ(s, date_of(vars, "D1"), date_of(vars, "D2"));
    }
    if (!write_result(s) || !show_result(s)) return Value::logical(false);
    return Value();
}

}  // namespace vq5::tasks
