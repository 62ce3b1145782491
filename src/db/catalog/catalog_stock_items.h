// The stock-item table `as` of a month folder: its layout with the marker files and company
// names that add or widen fields, and its index files and keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"

namespace vq5::db {

inline constexpr std::string_view kStockItemTable = "as";

const Layout& stock_item_layout();

// The flags decided before the table is rebuilt (each keeps its value when nothing sets it).
void decide_stock_item_flags(Site& site);

// The fields of the table for a site whose flags are decided.
std::vector<table::FieldDef> stock_item_fields(const Site& site);

// Where the index lists of the stock table differ: the session's index rebuild takes all the
// orders the stations browse by; the compaction of past months builds the group order only as
// goods group + warehouse + code and leaves the certificate order out.
struct StockIndexRules {
    bool group_by_name = true;      // DOVUDEV.TXT sites group by name within a goods group
    bool certificate_order = true;  // AS_ATEST.TXT sites get a fifth order on ATEST
};

// The rules of the compaction of past months.
inline constexpr StockIndexRules kCompactionIndexRules{false, false};

// The index files in their order (order numbers 1..5); which optional ones there are depends
// on site.table_fields, the fields the table has after its rebuild.
std::vector<IndexFile> stock_item_indexes(const Site& site, const StockIndexRules& rules = {});

// The order number (from 1) of the raw-material order in `files`, which the stations browse by
// supplier (I_SUR); 0 when there is none.
int raw_material_order(const std::vector<IndexFile>& files);

// The bar-code order of the second index file.
std::string bar_code_key(const Site& site);

// Whether the bar-code order is the one of the warehouse-wide scanners, DESCEND(kod13+mag):
// such sites also take their bar codes over from the display codes on request.
bool bar_codes_first(const Site& site);

// The bar-code and batch widths as the two-character texts other programs build structure
// descriptions from: "13", "14", "16", "18" or "20"; "10" or " 5".
std::string KOD14(const Site& site);
std::string PARTIA5(const Site& site);

}  // namespace vq5::db
