// What the maintenance steps of single tables share: naming a table inside a folder, opening
// it alone in its work area, creating it from its layout, asking about its fields, and
// building its index files from scratch and opening them in order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"
#include "db/primitives/run_facts.h"
#include "platform/session/session.h"

namespace vq5::db {

// "26\03" + "as" -> "26\03\as"; an empty folder leaves the name as it is.
std::string in_folder(std::string_view folder, std::string_view name);

// Selects `area`, closes what is open there and opens `table` exclusively under `alias`
// (NET_USE with `attempts`).
bool open_alone(Session& s, int area, std::string_view table, std::string_view alias, int attempts);

// Creates `table` (".dbf" added) empty from a layout for this site (TWORZ).
bool create_from_layout(Session& s, std::string_view table, const Layout& layout, const Site& site);

// The width of a field of the table in the current area; nothing when there is no such field.
std::optional<int> field_width(Session& s, std::string_view field);
bool has_field(Session& s, std::string_view field);
// A missing field counts as narrower than any width: a rebuild brings it in.
bool narrower(Session& s, std::string_view field, int width);

// Builds each index file (in `folder`, ".ntx" added) of the table in the current area from
// scratch, except the first `already_built` ones, which were just written; then opens them all
// in the given order with the first one controlling, on the top record. False, after
// "Plik <file> niedostepny" naming the index, when one cannot be written or opened.
bool build_index_files(Session& s, std::string_view folder, const std::vector<IndexFile>& files,
                       std::size_t already_built = 0);

// The failure message of a table the step cannot have: "Plik <name> niedostepny".
void say_unavailable(Session& s, std::string_view name);

}  // namespace vq5::db
