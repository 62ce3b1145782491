#include "db/primitives/tworz.h"

#include <optional>
#include <string>
#include <vector>

#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/structure_description.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/errors.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kFirstScratchArea = 88;
constexpr int kLastScratchArea = 98;
constexpr int kScratchOpenAttempts = 5;
constexpr int kScratchNames = 100;

// The fields every structure table has.
const std::vector<table::FieldDef> kStructureFields = {
    {"FIELD_NAME", 'C', 10, 0},
    {"FIELD_TYPE", 'C', 1, 0},
    {"FIELD_LEN", 'N', 3, 0},
    {"FIELD_DEC", 'N', 3, 0},
};

void close_current(Session& s) {
    // the area is made anew below; what was open in it went out on unlock
    (void)s.areas().close(s.areas().current_number());
}

void refuse(Session& s, const std::string& text) {
    ui::OKNO_(s.console(), text);
}

// A scratch name whose file is not there (any left by a creation that was cut short is
// deleted); a file another station holds moves us on to the next number.
std::optional<std::string> free_scratch_name(Session& s, int number) {
    int n = number != 0 ? number : s.clock().seconds_of_day() % 60;
    for (int tried = 0; tried < kScratchNames; ++tried) {
        const std::string name = "strukt" + STR2(n);
        const std::string file = name + ".dbf";
        if (!fs::file_exists(s.paths(), file)) return name;
        close_current(s);
        // the old file may be gone already; the table is created over it
        (void)fs::delete_file(s.paths(), file);
        if (!fs::file_exists(s.paths(), file)) return name;
        n = std::stoi(STR2(n)) + 1;
    }
    return std::nullopt;
}

std::string resolved(const Session& s, const std::string& file) {
    fs::Result<std::string> path = s.paths().resolve(file);
    if (!path) throw RuntimeError("TWORZ: " + path.error().message);
    return path.value();
}

}  // namespace

bool TWORZ(Session& s, std::string_view description, bool /*replace*/, int number, CallSite site) {
    const StructureDescription d = parse_structure_description(description);
    if (d.table.empty()) {
        throw RuntimeError("TWORZ: the description names no table: " + std::string(description));
    }
    table::WorkAreas& areas = s.areas();
    const int caller_area = areas.current_number();

    const std::optional<std::string> scratch = free_scratch_name(s, number);
    if (!scratch) {
        refuse(s, unavailable_text("strukt.dbf"));
        return false;
    }
    const std::string scratch_file = *scratch + ".dbf";

    const std::optional<int> scratch_area = areas.first_free(kFirstScratchArea, kLastScratchArea);
    if (!scratch_area) throw RuntimeError("TWORZ: no free work area among 88 to 98");
    areas.select(*scratch_area);
    const bool interlocked =
        table::create_table(resolved(s, scratch_file), kStructureFields, &s.clock()).ok() &&
        NET_USE(s, *scratch, "strukt", true, kScratchOpenAttempts);
    if (!interlocked) {
        refuse(s, unavailable_text("strukt.dbf"));
        areas.select(caller_area);
        return false;
    }

    // Only now is the old table deleted, so that a creation that cannot go on leaves it as it
    // was; a station that still has it open keeps it, and we stop.
    const std::string target_file = table_file_name(d.table);
    // Resolved before the delete: the new table keeps the spelling the old one had on disk.
    const std::string target_path = resolved(s, target_file);
    if (fs::file_exists(s.paths(), target_file)) {
        // the old target is deleted and made anew below: nothing in it to keep
        (void)areas.close(caller_area);
        if (!fs::delete_file(s.paths(), target_file)) {
            close_current(s);
            // the scratch file may be gone already
            (void)fs::delete_file(s.paths(), scratch_file);
            areas.select(caller_area);
            refuse(s, unavailable_text(target_file));
            return false;
        }
    }

    close_current(s);
    const table::Status created = table::create_table(target_path, d.fields, &s.clock());
    // the scratch file may be gone already
    (void)fs::delete_file(s.paths(), scratch_file);
    areas.select(caller_area);
    if (!created) {
        if (created.error().kind == table::Fault::bad_request) {
            throw RuntimeError("TWORZ " + d.table + ": " + created.error().message());
        }
        refuse(s, unavailable_text(target_file));
        return false;
    }

    if (is_traced_table(d.table)) {
        write_creation_trace(s, creation_trace_line(s, d.table, site));
    }
    return true;
}

}  // namespace vq5::db
