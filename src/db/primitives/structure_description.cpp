#include "db/primitives/structure_description.h"

#include "platform/runtime/text.h"

namespace vq5::db {

namespace {

// Takes the item up to the next comma off the front of rest; the last item runs to the end.
std::string take_item(std::string_view& rest) {
    const std::size_t comma = rest.find(',');
    std::string item = trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    return item;
}

// The leading digits of an item ("  3" -> 3, "" -> 0), as the system converts a text.
int whole_number(std::string_view item) {
    int n = 0;
    for (char c : item) {
        if (c < '0' || c > '9') break;
        if (n < 100000) n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

StructureDescription parse_structure_description(std::string_view text) {
    StructureDescription d;
    std::string_view rest = text;
    d.table = take_item(rest);
    while (!trim(rest).empty()) {
        table::FieldDef f;
        f.name = upper_az(take_item(rest));
        const std::string type = upper_az(take_item(rest));
        f.type = type.empty() ? ' ' : type[0];
        f.width = whole_number(take_item(rest));
        f.decimals = whole_number(take_item(rest));
        d.fields.push_back(std::move(f));
    }
    return d;
}

}  // namespace vq5::db
