/*
 * Prints the station's out-of-date exchange rates. A fixed title and column head come first, then
 * a read-only walk from the top of the rates in work area 132, one line per rate above 0. Closing
 * lines end the listing.
 */
#include "db/devices/stale_rates_listing.h"

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"
#include "platform/table/area_walk.h"

namespace vq5::db::devices {

namespace {

constexpr int kStationRates = 132;
constexpr int kRateWidth = 12;
constexpr int kRateDecimals = 6;
constexpr const char* kRule = "---------------------------";

}  // namespace

void WAL_INI_DRUK(Session& s) {
    LineOutput& out = s.console().output();
    out.line("Tabela kursowa nie aktualna");
    out.line("===========================");
    out.line("WAL     DATA        KURS   ");
    out.line(kRule);
    table::Area& rates = s.areas().area(kStationRates);
    // When area 132 holds no table only the head and the closing lines are printed.
    if (rates.in_use()) {
        // a walk over the station's own rates, only read
        for (table::Walk at(rates, table::Walk::from_top); at; at.next()) {
            const table::Table& t = rates.table();
            const double rate = t.number("KURS");
            if (!(rate > 0)) continue;
            out.line(t.text("WALUTA") + "  " + format_dmy(t.date("DATA")) +
                     number_text(rate, kRateWidth, kRateDecimals));
        }
    }
    out.line(kRule);
    out.line("");
    out.line("");
    out.line("\f");
    out.new_line();
}

}  // namespace vq5::db::devices
