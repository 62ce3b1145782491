#include "db/sign_on/company_upgrade.h"

#include <functional>
#include <optional>
#include <string>

#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

constexpr std::string_view kCopy = "xxx";
constexpr int kReopenAttempts = 20;
constexpr int kFirstScratchArea = 88;
constexpr int kLastScratchArea = 98;

// The width of a field of the open table; nothing when the table has no such field.
std::optional<int> width_of(const table::Table& t, std::string_view field) {
    const std::optional<int> i = t.field_index(field);
    if (!i) return std::nullopt;
    return t.field(*i).width;
}

bool missing(const table::Table& t, std::string_view field) {
    return !t.field_index(field);
}

// A field that is missing counts as narrower than any width.
bool narrower(const table::Table& t, std::string_view field, int width) {
    return width_of(t, field).value_or(0) < width;
}

struct UpgradeRule {
    // Marker file that must lie in the working directory for the rule to count ("" none).
    const char* marker;
    std::function<bool(const table::Table&)> holds;
};

const UpgradeRule kRules[] = {
    {"", [](const table::Table& t) { return missing(t, "ST"); }},
    {"", [](const table::Table& t) { return missing(t, "KP_KW"); }},
    {"", [](const table::Table& t) { return narrower(t, "NRBO", 40); }},
    {"", [](const table::Table& t) { return missing(t, "NODB4"); }},
    {"", [](const table::Table& t) { return missing(t, "BODB4"); }},
    {"", [](const table::Table& t) { return missing(t, "NIP_KRAJ"); }},
    {"KOD_QR.TXT", [](const table::Table& t) { return missing(t, "KOD_POD"); }},
    {"", [](const table::Table& t) { return missing(t, "KRS_NR"); }},
    {"", [](const table::Table& t) { return narrower(t, "KRS_SAD", 80); }},
    {"", [](const table::Table& t) { return missing(t, "SMTP"); }},
    {"ST99.TXT", [](const table::Table& t) { return narrower(t, "ST", 99); }},
    {"ST2.TXT", [](const table::Table& t) { return narrower(t, "ST", 2); }},
    {"", [](const table::Table& t) { return missing(t, "BDO"); }},
    {"", [](const table::Table& t) { return narrower(t, "BODB", 51); }},
    {"KP_.TXT", [](const table::Table& t) { return missing(t, "KP_"); }},
    {"", [](const table::Table& t) { return missing(t, "WYCIAGI"); }},
    {"WEGIEL.TXT", [](const table::Table& t) { return missing(t, "REGON0"); }},
};

std::string resolved(Session& s, std::string_view name) {
    fs::Result<std::string> path = s.paths().resolve(name);
    return path ? path.value() : std::string();
}

// Puts the saved records back under the company table's name when the new table could not
// be made; they stay in xxx.dbf when even that fails, for a person to rescue.
void put_back_copy(Session& s) {
    const std::string company = table_file_name(kCompanyTable);
    (void)fs::delete_file(s.paths(), company);
    (void)fs::rename_file(s.paths(), table_file_name(kCopy), company);
}

}  // namespace

bool company_needs_rebuild(Session& s) {
    if (begins_with(state::text_of(s.vars(), "WWW"), "3")) return true;
    const table::Table& t = s.areas().current().table();
    for (const UpgradeRule& rule : kRules) {
        if (rule.holds(t) && (*rule.marker == '\0' || FILE_X(s, rule.marker))) return true;
    }
    return false;
}

bool rebuild_company_table(Session& s) {
    table::WorkAreas& areas = s.areas();
    areas.select(kCompanyArea);
    const std::string copy_file = table_file_name(kCopy);
    const std::string copy_path = resolved(s, copy_file);
    if (!table::copy_to(areas.current(), copy_path, {}, {}, &s.clock())) return false;
    (void)areas.close(kCompanyArea);

    if (!fs::delete_file(s.paths(), table_file_name(kCompanyTable)) || !TWORZ_FIRMA(s)) {
        put_back_copy(s);
        return false;
    }
    areas.select(kCompanyArea);
    if (!NET_USE(s, kCompanyTable, kCompanyAlias, true, kReopenAttempts)) return false;

    const std::optional<int> copy_area = areas.first_free(kFirstScratchArea, kLastScratchArea);
    if (!copy_area) return false;
    areas.select(*copy_area);
    table::Status opened =
        areas.use(copy_path, kCopy, fs::ShareMode::exclusive, table::OpenOptions{{}, &s.clock()});
    bool appended = false;
    if (opened) {
        appended = table::append_from(areas.area(kCompanyArea), areas.current()).ok();
        (void)areas.close(*copy_area);
    }
    areas.select(kCompanyArea);
    if (!appended) return false;
    (void)fs::delete_file(s.paths(), copy_file);
    (void)areas.current().go_top();
    return true;
}

}  // namespace vq5::db
