// The one-line structure descriptions the table catalogue is written in: the table name, then
// four items per field (name, type letter, length, decimals), separated by commas, e.g.
// "wal,WALUTA    ,C,  3,  0,DATA      ,D,  8,  0,KURS      ,N, 12,  6".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

namespace vq5::db {

struct StructureDescription {
    std::string table;  // path without extension, as written (blanks around it dropped)
    std::vector<table::FieldDef> fields;
};

// Reads a description. Blanks around items are ignored, names and type letters are taken in
// upper case, numbers are read like the system reads them (leading digits, anything else 0).
// The last field's decimals may be followed by a comma. Whether the fields make a valid table
// is the engine's question when the table is created.
StructureDescription parse_structure_description(std::string_view text);

}  // namespace vq5::db
