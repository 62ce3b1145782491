/*
 * Gathers the rows the price verifiers show. rows_from_stock walks the stock table (alias as) from
 * the top and keeps items of the given warehouse with a bar code, a name and a CENA2 above 0,
 * keyed by their 13-wide bar code. At DAZADUR installations add_alias_rows then adds the aliases
 * of as_zb, priced from the stock item each one finds by seek. row_of_current_item builds the same
 * row for a single item, and write_row puts a row into whichever optional fields the verifier
 * table has.
 */
#include "db/devices/price_verifier_rows.h"

#include <algorithm>

#include "db/catalog/site_reader.h"
#include "db/primitives/net_use.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"

namespace vq5::db::devices {

namespace {

constexpr int kAliasArea = 22;
constexpr std::size_t kBarCodeWidth = 13;
constexpr std::size_t kNameWidth = 20;
constexpr int kPriceWidth = 10;
constexpr int kPriceDecimals = 2;

// Pads or cuts to exactly 13 characters: a 12-character code gains one blank and a 14-character
// one loses its last, so map keys and seeks compare at one width.
std::string bar_code(std::string_view code) {
    return pad_right(code, kBarCodeWidth).substr(0, kBarCodeWidth);
}

std::string name_of(std::string_view name) {
    return pad_right(name, kNameWidth).substr(0, kNameWidth);
}

// For example, 12.5 becomes a 10-character text with two decimals, the form the CENA field holds
// and is compared in.
std::string price_text(double price) {
    return number_text(price, kPriceWidth, kPriceDecimals);
}

std::string text_or_blank(const table::Table& t, std::string_view field) {
    return t.field_index(field) ? t.text(field) : std::string();
}

// Negative stock shows as 0, and a table without ILOSC gives 0 as well.
double stock_of(const table::Table& t) {
    if (!t.field_index("ILOSC")) return 0;
    return std::max(0.0, t.number("ILOSC"));
}

std::optional<int> stock_area(Session& s) {
    return s.areas().find("as");
}

// The aliases of as_zb at the price of their item.
void add_alias_rows(Session& s, table::Area& stock, const std::optional<std::string>& warehouse,
                    VerifierRows& rows) {
    const int caller = s.areas().current_number();
    // Area 22 is selected and emptied first so that NET_USE opens as_zb there, whatever held it
    // before.
    s.areas().select(kAliasArea);
    // opened anew below; nothing was written through it
    (void)s.areas().close(kAliasArea);
    // Opened alone with one attempt; when it cannot be had no aliases are added and the rows hold
    // only the stock items.
    if (NET_USE(s, "as_zb", "as_zb", true, 1)) {
        table::Area& aliases = s.areas().current();
        // a walk over the aliases, only read
        for (table::Walk at(aliases, table::Walk::from_top); at; at.next()) {
            const table::Table& a = aliases.table();
            const std::string mag = text_or_blank(a, "MAG");
            if (warehouse && mag != *warehouse) continue;
            if (trim(text_or_blank(a, "KOD13DISP")).empty() || trim(a.text("NAZWA")).empty()) {
                continue;
            }
            // The stock table is sought by MAG followed by INDEKS; an alias whose item is not
            // found is skipped.
            if (!stock.seek(Value::text(mag + text_or_blank(a, "INDEKS"))).ok() || !stock.found()) {
                continue;
            }
            VerifierRow row;
            row.kodpask = bar_code(a.text("KOD13DISP"));
            row.nazwa = name_of(a.text("NAZWA"));
            // The price comes from the stock item the seek found, while the stock quantity comes
            // from the alias record itself.
            row.cena = price_text(stock.table().number("CENA2"));
            row.mag = mag;
            row.indeks = text_or_blank(a, "INDEKS");
            row.ilosc = stock_of(a);
            // Aliases are added after the items, so an alias with the same bar code as a stock
            // item replaces that item's row.
            rows[row.kodpask] = row;
        }
    }
    // the aliases were only read: nothing to lose on close
    (void)s.areas().close(kAliasArea);
    s.areas().select(caller);
}

}  // namespace

VerifierRow row_of_current_item(Session& s) {
    VerifierRow row;
    // Blank defaults make a row even without a stock area or at its end; the blank bar code keeps
    // DO_WERYFIKATORA from writing it.
    row.kodpask = bar_code("");
    row.nazwa = name_of("");
    row.cena = price_text(0);
    const std::optional<int> as = stock_area(s);
    if (!as) return row;
    const table::Area& stock = s.areas().area(*as);
    if (stock.eof()) return row;
    const table::Table& t = stock.table();
    row.kodpask = bar_code(text_or_blank(t, "KOD13"));
    row.nazwa = name_of(t.text("NAZWA"));
    row.cena = price_text(t.number("CENA2"));
    row.mag = t.text("MAG");
    row.indeks = t.text("INDEKS");
    row.ilosc = stock_of(t);
    return row;
}

VerifierRows rows_from_stock(Session& s, const std::optional<std::string>& warehouse) {
    VerifierRows rows;
    const std::optional<int> as = stock_area(s);
    if (!as) return rows;
    table::Area& stock = s.areas().area(*as);
    // The walk leaves the table at its end and the alias pass moves it by seek, so this record is
    // restored before returning.
    const std::uint32_t was_on = stock.recno();
    // a walk over the stock table, only read
    for (table::Walk at(stock, table::Walk::from_top); at; at.next()) {
        const table::Table& t = stock.table();
        if (warehouse && t.text("MAG") != *warehouse) continue;
        const std::string code = text_or_blank(t, "KOD13");
        if (trim(code).empty() || trim(t.text("NAZWA")).empty() || !(t.number("CENA2") > 0)) {
            continue;
        }
        VerifierRow row;
        row.kodpask = bar_code(code);
        row.nazwa = name_of(t.text("NAZWA"));
        row.cena = price_text(t.number("CENA2"));
        row.mag = t.text("MAG");
        row.indeks = t.text("INDEKS");
        row.ilosc = stock_of(t);
        rows[row.kodpask] = row;
    }
    // The three name lines are joined without separators and put in capitals, so DAZADUR matches
    // in any letter case, even across a line break.
    const Site site = read_site(s, "");
    if (fs::file_exists(s.paths(), "AS_ZB.DBF") &&
        contains(upper_az(site.nodb + site.nodb1 + site.nodb2), "DAZADUR")) {
        add_alias_rows(s, stock, warehouse, rows);
    }
    // back to the remembered item: nothing changed waits in the buffer
    (void)stock.go_to(was_on);
    return rows;
}

bool write_row(table::Area& area, const VerifierRow& row) {
    const table::Table& t = area.table();
    // The three base fields stop at the first failed set; each optional field below is still tried
    // after a failure, with written staying false.
    bool written = area.set("KODPASK", Value::text(row.kodpask)).ok() &&
                   area.set("NAZWA", Value::text(row.nazwa)).ok() &&
                   area.set("CENA", Value::text(row.cena)).ok();
    if (t.field_index("MAG")) written = area.set("MAG", Value::text(row.mag)).ok() && written;
    if (t.field_index("INDEKS")) {
        written = area.set("INDEKS", Value::text(row.indeks)).ok() && written;
    }
    if (t.field_index("ILOSC")) {
        written = area.set("ILOSC", Value::number(row.ilosc, 2)).ok() && written;
    }
    return written;
}

}  // namespace vq5::db::devices
