// Item names in other languages (as_ex) and the list of languages kept (as_ex0), for the sites
// that print documents for foreign customers.
#include <string>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/auxiliary_steps.h"
#include "db/maintenance/table_rebuild.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/table/table_ops.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kLanguageArea = 126;
constexpr int kNameArea = 125;
constexpr int kOpenAttempts = 1;
// The language letters the translated documents know.
constexpr const char* kLanguages[] = {"A", "F", "N", "S"};

void create_when_missing(Session& s, std::string_view name, const Site& site) {
    if (!fs::file_exists(s.paths(), std::string(name) + ".dbf")) {
        // a table that cannot be made is found missing, and made, by the next run
        (void)create_from_layout(s, name, *auxiliary_table(name).layout, site);
    }
}

bool keep_languages(Session& s, const Site& site) {
    s.areas().select(kLanguageArea);
    // opened anew below; nothing was written through it
    (void)s.areas().close(kLanguageArea);
    create_when_missing(s, "as_ex0", site);
    if (!open_table(s, "as_ex0", "as_ex0",
                    {.area = kLanguageArea, .attempts = kOpenAttempts, .report = false})) {
        ui::OKNO_(s.console(), "Ktos uzywa AS_EX0.DBF");
        return true;
    }
    table::Area& area = s.areas().current();
    (void)area.go_top();  // a position only: an unreadable table shows as empty, and is filled
    if (area.eof()) {
        table::Status filled;
        for (const char* language : kLanguages) {
            filled = area.append_blank();
            if (filled) filled = area.set("JEZYK", Value::text(language));
            if (!filled) break;
        }
        if (filled) filled = area.table().commit();
        if (!filled) {
            (void)say_table_fault(s, area.table(), filled.error());
            (void)s.areas().close(kLanguageArea);  // said; the languages wait for the next run
            return false;
        }
    }
    const bool indexed = build_index_files(s, "", auxiliary_table("as_ex0").indexes);
    // the records went out on commit; nothing more to lose on close
    (void)s.areas().close(kLanguageArea);
    return indexed;
}

// Names kept before languages were: they were all English names of the main warehouse.
bool as_english_of_main_warehouse(Session& s) {
    table::Area& area = s.areas().current();
    return table::for_each(area, {},
                           [](table::Table& t) {
                               const std::optional<int> language = t.field_index("JEZYK");
                               const std::optional<int> warehouse = t.field_index("MAG");
                               table::Status set;
                               if (language) set = t.set(*language, Value::text("A"));
                               if (set && warehouse) set = t.set(*warehouse, Value::text("1"));
                               return set;
                           })
        .ok();
}

bool keep_names(Session& s, const Site& site) {
    s.areas().select(kNameArea);
    // opened anew below; nothing was written through it
    (void)s.areas().close(kNameArea);
    create_when_missing(s, "as_ex", site);
    if (!open_table(s, "as_ex", "as_ex",
                    {.area = kNameArea, .attempts = kOpenAttempts, .report = false})) {
        ui::OKNO_(s.console(), "Ktos uzywa AS_EX.DBF");
        return true;
    }
    table::Area& area = s.areas().current();
    // a move: nothing changed waits in the buffer
    (void)area.go_top();
    if (!area.eof() && !has_field(s, "JEZYK")) {
        RebuildPlan plan;
        plan.table = "as_ex";
        plan.alias = "as_ex";
        plan.description = layout_description("as_ex", *auxiliary_table("as_ex").layout, site);
        plan.merge_second_copy = false;
        if (!rebuild_table(s, plan)) return false;
        if (!as_english_of_main_warehouse(s)) return false;
    }
    const bool indexed = build_index_files(s, "", auxiliary_table("as_ex").indexes);
    // the records went out on commit; nothing more to lose on close
    (void)s.areas().close(kNameArea);
    return indexed;
}

}  // namespace

bool foreign_name_step(Session& s, std::string_view hh) {
    if (!marker(s, "AS_EX.TXT")) return true;
    const Site site = read_site(s, hh);
    return keep_languages(s, site) && keep_names(s, site);
}

}  // namespace vq5::db
