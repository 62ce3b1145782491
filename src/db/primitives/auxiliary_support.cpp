/*
 * Shared helpers of the single-table steps, mostly thin wrappers on NET_USE, TWORZ and the current
 * area's field list. build_index_files works in two passes: it first resolves and, where needed,
 * creates every file, then drops the area's index list and opens the remembered paths in order.
 * Any failure therefore ends with the area holding no indexes.
 */
#include "db/primitives/auxiliary_support.h"

#include <utility>

#include "db/primitives/net_use.h"
#include "db/primitives/tworz.h"
#include "platform/runtime/text.h"
#include "state/station.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db {

std::string in_folder(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    return std::string(folder) + "\\" + std::string(name);
}

bool open_alone(Session& s, int area, std::string_view table, std::string_view alias,
                int attempts) {
    // Closing first frees the area, so the exclusive open replaces whatever was there.
    s.areas().select(area);
    (void)s.areas().close(area);
    return NET_USE(s, table, alias, true, attempts);
}

bool create_from_layout(Session& s, std::string_view table, const Layout& layout,
                        const Site& site) {
    return TWORZ(s, layout_description(table, layout, site), true, state::station_number(s.vars()));
}

std::optional<int> field_width(Session& s, std::string_view field) {
    table::Area& area = s.areas().current();
    if (!area.in_use()) return std::nullopt;
    const std::optional<int> i = area.table().field_index(field);
    if (!i) return std::nullopt;
    return area.table().field(*i).width;
}

bool has_field(Session& s, std::string_view field) {
    return field_width(s, field).has_value();
}

bool narrower(Session& s, std::string_view field, int width) {
    // value_or(0): a missing field has width 0, so it is narrower than any positive width.
    return field_width(s, field).value_or(0) < width;
}

bool build_index_files(Session& s, std::string_view folder, const std::vector<IndexFile>& files,
                       std::size_t already_built) {
    table::Area& area = s.areas().current();
    std::vector<std::pair<std::string, std::string>> built;  // DOS name, path
    for (const IndexFile& f : files) {
        const std::string name = in_folder(folder, f.file) + ".ntx";
        const fs::Result<std::string> path = s.paths().resolve(name);
        // With already_built 2, the first two files are only resolved, not rebuilt; from the third
        // on, each is created from its key.
        const bool fresh = built.size() < already_built;
        if (!path || (!fresh && !area.create_index(path.value(), f.key))) {
            area.clear_indexes();
            say_unavailable(s, name);
            return false;
        }
        built.emplace_back(name, path.value());
    }
    // Whatever create_index left open is dropped, so the list holds just the files given, opened
    // in their order with the first controlling.
    area.clear_indexes();
    for (const auto& [name, path] : built) {
        if (!area.open_index(path)) {
            area.clear_indexes();
            say_unavailable(s, name);
            return false;
        }
    }
    (void)area.go_top();
    return true;
}

void say_unavailable(Session& s, std::string_view name) {
    ui::OKNO_(s.console(), "Plik " + std::string(name) + " niedostepny");
}

}  // namespace vq5::db
