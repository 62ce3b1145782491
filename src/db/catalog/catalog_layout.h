// The table catalogue's building blocks: what a site is (its marker files, its company name,
// the fields its tables already have) and a table layout written as data, each field with the
// condition that decides whether the site gets it, turned into fields or into the one-line
// structure description TWORZ creates tables from.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

namespace vq5::db {

// What the layouts of one data directory depend on.
struct Site {
    std::set<std::string> files;         // marker files present, names in upper case
    std::string nodb, nodb1, nodb2;      // the company name lines
    std::string uodb;                    // the company street
    std::string j_nazwa;                 // the site's own name setting
    std::string month;                   // month folder, "YY\MM"
    std::set<std::string> table_fields;  // fields the table being rebuilt has now (upper case)
    std::set<std::string> stock_fields;  // fields of the stock-item table
    bool jest_kod13 = false;             // bar codes kept with the items
    bool jest_sur = false;               // raw-material codes kept with the items
    bool jest_waga = false;              // item weights kept
    bool kambler = false;                // the returnable-packaging site test

    bool file(std::string_view name) const;
    bool has_field(std::string_view name) const;
    bool stock_has(std::string_view name) const;
    // NODB alone; NODB + NODB1; NODB + NODB1 + NODB2.
    bool nodb_has(std::string_view text) const;
    bool name_has(std::string_view text) const;
    bool full_name_has(std::string_view text) const;
    bool name2_has(std::string_view text) const;  // NODB1 alone
};

using Condition = bool (*)(const Site&);

// Widths that follow marker files.
inline constexpr int kBarCodeWidth = -1;  // 13, or 14/16/18/20 with KOD14..KOD20.TXT
inline constexpr int kBatchWidth = -2;    // 5, or 10 with PARTIA10.TXT
inline constexpr int kVatWidth = -3;      // 2, or 4 with VAT_13_5.TXT

struct LayoutField {
    const char* name;
    char type;
    int width;  // a width, or one of the site widths above
    int decimals = 0;
    Condition when = nullptr;  // null: always there
};

using Layout = std::vector<LayoutField>;

// An index file of a table (path relative to the table's folder, without extension).
struct IndexFile {
    std::string file;
    std::string key;
};

// Switches that several table families follow.
bool keeps_batches(const Site& site);         // items kept in delivery batches (PARTIA.TXT)
bool keeps_batch_register(const Site& site);  // the batch register partia20 (PARTIA20.TXT)
bool has_kambler_marker(const Site& site);    // returnable packaging weighed out (KAMBLER.TXT)

int bar_code_width(const Site& site);
int batch_width(const Site& site);

// The fields a site gets from a layout, in layout order.
std::vector<table::FieldDef> layout_fields(const Layout& layout, const Site& site);

// The structure description of a table at `path` (as TWORZ takes it) with these fields:
// "as,MAG       ,C,  1,  0,...".
std::string describe(std::string_view path, const std::vector<table::FieldDef>& fields);

// The description of the table a site gets from a layout.
std::string layout_description(std::string_view path, const Layout& layout, const Site& site);

}  // namespace vq5::db
