// Which table of a folder an index file belongs to: the table whose name the index name
// begins with (the longest such name: as2.ntx with as.dbf, dowod1.ntx with dowod.dbf), else
// the only table that has every field the key names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vq5::dbf_tool {

struct TableFields {
    std::string name;                 // file name without extension, as on disk
    std::vector<std::string> fields;  // field names, any letter case
};

// index_name: the index file name without extension; key_fields: the field names the key
// expression names (of its own table, not of related areas). nullopt when no table fits or
// when several tables fit by fields alone.
std::optional<std::string> pair_index_with_table(const std::string& index_name,
                                                 const std::vector<std::string>& key_fields,
                                                 const std::vector<TableFields>& tables);

}  // namespace vq5::dbf_tool
