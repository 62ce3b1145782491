// When the month's stock-item table must be created anew, and the rebuild itself: the marker
// files and company names that ask for fields the table lacks, the layout changes older
// programs left behind, and the copy into a table of the current layout.
#pragma once

#include <string_view>

#include "db/catalog/catalog_layout.h"
#include "platform/session/session.h"
#include "platform/table/table.h"

namespace vq5::db {

// The table carries a layout of an older program: purchase prices or hectolitres with two
// decimals, a packaging quantity or group code too narrow, the discount field missing where it
// is kept.
bool stock_item_layout_outdated(const Site& site, const table::Table& t);

// Whether the table must be rebuilt: it is empty, outdated, a full rebuild was asked, or a field
// the site's marker files or company name call for is missing (or one is there that must go).
bool stock_item_needs_rebuild(Session& s, const Site& site, const table::Table& t);

// Rebuilds the stock-item table `hh`\as open exclusively in the current work area: keeps the
// unit-weight marker gram.jm where the table uses unit weights, decides the public flags
// JEST_SUR, JEST_WAGA and JEST_KOD13 (into `site` too), then the common rebuild. The table is
// left open exclusively under alias `as`, without indexes. False after the message when it
// cannot be opened again.
bool rebuild_stock_items(Session& s, std::string_view hh, Site& site);

// The site as the stock-item layout sees it, with the flags taken from the public variables:
// JEST_SUR "T", JEST_WAGA and JEST_KOD13 true keep their fields.
void take_stock_flags(Session& s, Site& site);

}  // namespace vq5::db
