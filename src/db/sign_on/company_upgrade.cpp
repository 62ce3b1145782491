#include "db/sign_on/company_upgrade.h"

#include <functional>
#include <optional>
#include <string>

#include "db/maintenance/left_replacements.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/table_replacement.h"
#include "db/sign_on/company_table.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

constexpr int kReopenAttempts = 20;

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
    table::Area& company = areas.current();
    // A run that ended during an earlier upgrade may have left its new table beside this one;
    // no other station is signed on, so it is taken up as the maintenance run does (finished
    // when complete, else kept under a dated name and noted in bledy.txt), never overwritten.
    take_up_left_replacements(s, {});
    // The station holds the table alone since its sign-on; the new table is written beside it
    // under this station's own name and takes its place only once every record is in it and
    // on the disk. Until then the old table stays as it was, also when the disk fills.
    // A record marked deleted is not carried over.
    table::Scope live;
    live.condition = [](const table::Table& t) { return !t.deleted(); };
    const table::ReplacementFill fill = [&company, &live](table::Area& fresh)
        -> table::Result<std::uint64_t> {
        table::Result<std::uint64_t> records = table::count_records(company, live);
        if (!records) return records.error();
        table::Result<table::AppendCounts> appended = table::append_from(fresh, company, live);
        if (!appended) return appended.error();
        return records.value();
    };
    if (!replace_table(s, kCompanyTable, company_fields(slot_width(s)), fill, kCompanyArea)) {
        return false;
    }
    // The old table was let go only for the rename; the new one is taken alone at once.
    areas.select(kCompanyArea);
    if (!NET_USE(s, kCompanyTable, kCompanyAlias, true, kReopenAttempts)) return false;
    // a move: nothing changed waits in the buffer
    (void)areas.current().go_top();
    return true;
}

}  // namespace vq5::db
