// The company's smaller tables that the maintenance run keeps: the bank-transfer queue `pp` and
// its yearly archives, packaging `opak`, bar-code aliases `as_zb`, exchange rates `wal`,
// supplier lists `dostawcy`, foreign item names `as_ex0`/`as_ex`, delivery batches `partia20`,
// and the index files of the month's currency table `p23` and of the discount table
// `hlp\rabat`, whose layouts other programs set.
#pragma once

#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"

namespace vq5::db {

struct AuxiliaryTable {
    std::string_view name;           // file name without ".dbf", relative to its folder
    const Layout* layout;            // null: the layout is not ours (p23, hlp\rabat)
    std::vector<IndexFile> indexes;  // relative to the table's folder
};

// pp, opak, as_zb, wal, dostawcy, as_ex0, as_ex, partia20, p23, rabat.
const AuxiliaryTable& auxiliary_table(std::string_view name);

// The yearly archive of the transfer queue for month folder "YY\MM": PP20YY.
std::string transfer_archive_name(std::string_view month);

}  // namespace vq5::db
