/*
 * Picks the table for an index by name prefix, compared in upper case, and prefers the longest
 * matching table name. Only when no name matches does it fall back to the key's field names, and
 * then only a table that is the sole one holding them all is taken.
 */
#include "cli/dbf/index_pairing.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace vq5::dbf_tool {

namespace {

bool has_every_field(const TableFields& table, const std::vector<std::string>& key_fields) {
    return std::all_of(key_fields.begin(), key_fields.end(), [&](const std::string& f) {
        return std::any_of(table.fields.begin(), table.fields.end(),
                           [&](const std::string& g) { return upper_az(g) == upper_az(f); });
    });
}

}  // namespace

std::optional<std::string> pair_index_with_table(const std::string& index_name,
                                                 const std::vector<std::string>& key_fields,
                                                 const std::vector<TableFields>& tables) {
    const std::string index_upper = upper_az(index_name);
    const TableFields* best = nullptr;
    for (const auto& t : tables) {
        std::string name = upper_az(t.name);
        // compare(0, size, name) is zero only when the upper-cased index name starts with the
        // table name.
        if (index_upper.compare(0, name.size(), name) != 0) continue;
        if (!best || t.name.size() > best->name.size()) best = &t;
    }
    if (best) return best->name;
    const TableFields* only = nullptr;
    for (const auto& t : tables) {
        if (!has_every_field(t, key_fields)) continue;
        if (only) return std::nullopt;  // ambiguous
        only = &t;
    }
    if (only) return only->name;
    return std::nullopt;
}

}  // namespace vq5::dbf_tool
