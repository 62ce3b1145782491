// What the price verifiers show, read from the stock items (and, at DAZADUR installations,
// from the bar-code aliases): one row per bar code, and its writing into the verifier table.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/session/session.h"

namespace vq5::db::devices {

// One record of the verifier table weryfika\tow.
struct VerifierRow {
    std::string kodpask;  // the bar code, 13 wide
    std::string nazwa;    // the first 20 characters of the name
    std::string cena;     // the sales price CENA2 as 10 characters with 2 decimals
    std::string mag;
    std::string indeks;
    double ilosc = 0;  // the stock, never negative
};

// By bar code; a later row for the same code takes the place of an earlier one, as each
// write over a sought record does.
using VerifierRows = std::map<std::string, VerifierRow>;

// The verifier row of the stock item `as` stands on (a blank one at its end).
VerifierRow row_of_current_item(Session& s);

// Every item of the stock table (of `warehouse` when one is given) with a bar code, a name and
// a sales price above 0; then, when AS_ZB.DBF exists and the company name lines hold
// "DAZADUR", every alias of as_zb (work area 22, opened alone for the moment; of `warehouse`)
// with a display bar code and a name whose item is in the stock table, at the item's price.
// The stock table is left on the record it stood on.
VerifierRows rows_from_stock(Session& s, const std::optional<std::string>& warehouse);

// Writes a row into the record the area stands on (locked, or the table alone): the fields the
// table has. False when a write failed.
bool write_row(table::Area& area, const VerifierRow& row);

}  // namespace vq5::db::devices
