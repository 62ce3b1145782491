// The order tables of the installations that take customer orders and issue advance invoices
// (FV_ZAL.TXT): the order lines fv_zam\dow, the order headers fv_zam\dowod and the
// advance-invoice headers fv_zal\dowod, with the marker files that add or widen their fields,
// the work areas and aliases they are kept in, and their index files and keys.
#pragma once

#include <vector>

#include "db/catalog/catalog_layout.h"

namespace vq5::db {

// One order table: its name within the data directory (without ".dbf"), the folder its index
// files lie in, its alias and work area, and its layout.
struct OrderTable {
    const char* table;
    const char* folder;
    const char* alias;
    int area;
    const Layout* layout;
};

const OrderTable& order_lines();      // fv_zam\dow as dowzam in 165
const OrderTable& order_headers();    // fv_zam\dowod as dowodzam in 166
const OrderTable& advance_headers();  // fv_zal\dowod as dowodzal in 167

// The index files (in the table's folder) a site gets. Sites weighing out returnable
// packaging (KAMBLER.TXT) key their orders without the date and keep a second header index by
// the order state, led by the driver when the headers have KIER (site.table_fields).
std::vector<IndexFile> order_line_indexes(const Site& site);
std::vector<IndexFile> order_header_indexes(const Site& site);
std::vector<IndexFile> advance_header_indexes();

}  // namespace vq5::db
