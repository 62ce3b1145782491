// The field names an index key expression names, read from its text alone: what pairs an
// index with the one table of its folder that has them all, before any table is opened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vq5::dbf_tool {

// Upper-case names of the fields of the key's own table, each once, in order of appearance.
// Function names, text literals, numbers and .AND.-style words are no fields; a field behind
// another alias (alias->field) belongs to another table and is left out, except FIELD->.
std::vector<std::string> key_field_names(std::string_view key_text);

}  // namespace vq5::dbf_tool
