#include "tasks/update/price_updates.h"

#include <algorithm>
#include <string>
#include <vector>

#include "db/primitives/write_faults.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "platform/table/area_walk.h"
#include "state/rounding.h"
#include "tasks/update/update_support.h"
#include "ui/message_window.h"

namespace vq5::tasks::update {

namespace {

// The delivered price table: alone in its area for the length of the task.
constexpr int kPriceArea = 92;
constexpr std::string_view kPriceTable = "asss";

// The selling prices and the VAT rate, taken over together when the delivered price is higher.
constexpr std::string_view kSellingFields[] = {"CENA", "CENA2", "CENAM", "CENA2M", "PODATEK0"};

// The opening balance of stock in the month's documents.
constexpr std::string_view kOpeningBalance = "BO ";

enum class Names { taken, kept };

// Prices of every delivered record into the item of its warehouse and code. False when the
// price table could not be had (its message shown).
bool transfer_prices(Session& s, Names names, long& changes) {
    if (!take_shared(s, kStockArea, "as")) return false;
    std::vector<std::string_view> read = {"MAG",   "INDEKS", "CENA0",  "CENA_PZ", "CENA",
                                          "CENA2", "CENAM",  "CENA2M", "PODATEK0"};
    if (names == Names::taken) read.push_back("NAZWA");
    if (!open_delivered(s, kPriceTable, "asss", kPriceArea, read)) return false;
    table::Area& prices = s.areas().area(kPriceArea);
    table::Area& stock = s.areas().area(kStockArea);
    // a walk over the delivered prices, only read; a miss in as is asked next by found()
    for (table::Walk at(prices); at; at.next()) {
        const table::Table& price = prices.table();
        (void)stock.seek(Value::text(price.text("MAG") + price.text("INDEKS")));
        if (!stock.found()) continue;  // a price of an item this warehouse does not keep

        double purchase = price.number("CENA0");
        if (purchase == 0) purchase = price.number("CENA_PZ");
        const std::string name = price.text("NAZWA");
        // held elsewhere, the record keeps its values; a failed write is told at the end
        (void)write_locked(s, kStockArea, [&](table::Area& item) {
            // a failed set stays kept by the table and is told at the end of the task
            (void)item.set("CENA0", Value::number(purchase, 6));
            if (names == Names::taken && !blank(name)) (void)item.set("NAZWA", Value::text(name));
        });

        // Prices only ever go up this way.
        if (stock.table().number("CENA") < price.number("CENA")) {
            const bool written = write_locked(s, kStockArea, [&](table::Area& item) {
                // a failed set stays kept by the table and is told at the end of the task
                for (std::string_view f : kSellingFields) (void)item.set(f, price.get(f));
            });
            if (written) ++changes;
        }
    }
    // the delivered prices are only read: nothing to lose on close
    (void)s.areas().close(kPriceArea);
    s.areas().select(kStockArea);
    // a move: the changes went on unlock
    (void)stock.go_top();
    return db::tell_write_faults(s);
}

// Every "BO " header of the month set to nothing, then each line valued at its item's purchase
// price and added to its header again.
bool revalue_opening_balance(Session& s) {
    if (!take_shared(s, kHeadersArea, "dowod") || !take_shared(s, kLinesArea, "dow")) return false;
    table::Area& headers = s.areas().area(kHeadersArea);
    table::Area& lines = s.areas().area(kLinesArea);
    table::Area& stock = s.areas().area(kStockArea);

    // a walk; each change went out on its own unlock
    for (table::Walk at(headers); at; at.next()) {
        if (!begins_with(headers.table().text("RD"), kOpeningBalance)) continue;
        // held elsewhere, the record keeps its values; a failed write is told at the end
        (void)write_locked(s, kHeadersArea, [](table::Area& header) {
            // a failed set stays kept by the table and is told at the end of the task
            (void)header.set("WARTOSC0", Value::number(0, 2));
            (void)header.set("NETTO", Value::number(0, 4));
        });
    }

    // a walk; each change went out on its own unlock, a miss is asked next by found()
    for (table::Walk at(lines); at; at.next()) {
        const table::Table& line = lines.table();
        if (!begins_with(line.text("RD"), kOpeningBalance)) continue;
        (void)stock.seek(Value::text(line.text("MAG") + line.text("INDEKS")));
        if (stock.found()) {
            const double purchase = stock.table().number("CENA0");
            // held elsewhere, the record keeps its values; a failed write is told at the end
            (void)write_locked(s, kLinesArea, [&](table::Area& l) {
                // a failed set stays kept by the table and is told at the end of the task
                (void)l.set("CENA0", Value::number(purchase, 6));
                (void)l.set("CENA", Value::number(purchase, 6));
                const double value =
                    state::NEWROUND(l.table().number("ILOSC") * l.table().number("CENA"), 2);
                // a failed set stays kept by the table and is told at the end of the task
                (void)l.set("WARTOSC", Value::number(value, 2));
            });
        }
        (void)headers.seek(Value::text(line.text("RD") + line.text("NRD")));
        if (!headers.found()) continue;
        const double value = line.number("WARTOSC");
        // held elsewhere, the record keeps its values; a failed write is told at the end
        (void)write_locked(s, kHeadersArea, [&](table::Area& header) {
            // a failed set stays kept by the table and is told at the end of the task
            (void)header.set("WARTOSC0",
                             Value::number(header.table().number("WARTOSC0") + value, 2));
            // a failed set stays kept by the table and is told at the end of the task
            (void)header.set("NETTO", Value::number(header.table().number("WARTOSC0"), 4));
        });
    }
    return db::tell_write_faults(s);
}

bool say_end(Session& s) {
    ui::OKNO_(s.console(), "Koniec", Value::number(1));
    return true;
}

}  // namespace

bool REP_CENA(Session& s) {
    long changes = 0;
    if (!transfer_prices(s, Names::taken, changes)) return false;
    ui::OKNO_(s.console(), count_text(changes, 4) + " zmian cen", Value::number(7));
    return say_end(s);
}

bool REP_CENABO(Session& s) {
    say_standing(s, "Rep_CenaBO");
    s.console().wait_key_for(1);
    long changes = 0;
    if (!transfer_prices(s, Names::kept, changes)) return false;
    if (!revalue_opening_balance(s)) return false;
    return say_end(s);
}

bool REP_CENAM(Session& s) {
    // the last run's list may be gone already
    (void)fs::delete_file(s.paths(), "repcenam.txt");
    if (!take_shared(s, kStockArea, "as", true)) return false;
    table::Area& stock = s.areas().area(kStockArea);
    long changes = 0;
    // a walk; each change went out on its own unlock
    for (table::Walk at(stock); at; at.next()) {
        const table::Table& item = stock.table();
        const double floor =
            state::plain_round(std::max(item.number("CENA0"), item.number("CENA_PZ")) * 1.1, 2);
        if (item.number("CENAM") >= floor) continue;
        const double rate = VAL(item.text("PODATEK0")).as_number();
        // held elsewhere, the record keeps its values; a failed write is told at the end
        (void)write_locked(s, kStockArea, [&](table::Area& a) {
            // a failed set stays kept by the table and is told at the end of the task
            (void)a.set("CENAM", Value::number(floor, 2));
            (void)a.set("CENA2M",
                        Value::number(state::plain_round(floor * (1 + rate / 100), 2), 2));
        });
        ++changes;  // also when another station held the item
    }
    // a move: the changes went on unlock
    (void)stock.go_top();
    if (!db::tell_write_faults(s)) return false;
    ui::OKNO_(s.console(), "Zrobilem " + count_text(changes, 5) + " zmian CENAM",
              Value::number(10));
    return true;
}

}  // namespace vq5::tasks::update
