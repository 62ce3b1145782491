#include "tasks/update/warehouse_transfer.h"

#include <array>
#include <string>

#include "db/primitives/write_faults.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"
#include "tasks/update/update_support.h"
#include "ui/message_window.h"

namespace vq5::tasks::update {

namespace {

// The codes as the lines hold them, padded to the width of INDEKS.
constexpr std::array<std::string_view, 3> kMovedItems = {"B       ", "B1      ", "B2      "};

bool moved_item(const std::string& indeks) {
    for (std::string_view code : kMovedItems)
        if (indeks == code) return true;
    return false;
}

// The card of `mag` + `indeks`, when there is one, with `issued` more sold from it.
void card_sells(Session& s, const std::string& mag, const std::string& indeks, double issued) {
    table::Area& stock = s.areas().area(kStockArea);
    // a miss is asked next by found()
    (void)stock.seek(Value::text(mag + indeks));
    if (!stock.found()) return;
    // held elsewhere, the record keeps its values; a failed write is told at the end
    (void)write_locked(s, kStockArea, [&](table::Area& card) {
        const table::Table& t = card.table();
        // a failed set stays kept by the table and is told at the end of the task
        (void)card.set("ILOSC", Value::number(t.number("ILOSC") - issued, 3));
        (void)card.set("B_R_I", Value::number(t.number("B_R_I") + issued, 3));
    });
}

}  // namespace

bool MAG_3_4(Session& s) {
    ui::OKNO_(s.console(), "MAG_3_4.TXT", Value::number(3));
    if (!take_shared(s, kStockArea, "as") || !take_shared(s, kLinesArea, "dow", true)) return false;
    table::Area& lines = s.areas().area(kLinesArea);
    // a walk; each change went out on its own unlock
    for (table::Walk at(lines); at; at.next()) {
        const table::Table& line = lines.table();
        const std::string indeks = line.text("INDEKS");
        if (!begins_with(line.text("S_Z"), "S") || !begins_with(line.text("MAG"), "3") ||
            !moved_item(indeks)) {
            continue;
        }
        // a failed set stays kept by the table and is told at the end of the task
        const bool moved = write_locked(
            s, kLinesArea, [](table::Area& l) { (void)l.set("MAG", Value::text("4")); });
        if (!moved) continue;
        const double quantity = line.number("ILOSC");
        card_sells(s, "3", indeks, -quantity);
        card_sells(s, "4", indeks, quantity);
    }
    // a move: the changes went on unlock
    (void)lines.go_top();
    if (!db::tell_write_faults(s)) return false;
    ui::OKNO_(s.console(),
              "Zrobi\x88"
              "em MAG_3_4",
              Value::number(3));
    return true;
}

}  // namespace vq5::tasks::update
