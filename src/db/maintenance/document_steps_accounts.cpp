// The maintenance of the chart of accounts (pk).
#include <string>

#include "db/catalog/catalog_documents.h"
#include "db/maintenance/document_rebuild.h"
#include "db/maintenance/document_steps.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"

namespace vq5::db {

namespace {

constexpr double kAppendSeconds = 10;

// The old chart began with one-character group accounts ("1", "2", ...) that the current one
// no longer keeps.
bool group_account(const table::Table& t) {
    const std::optional<int> i = t.field_index("NRKON");
    return i && trim(t.raw_field(*i)).size() == 1;
}

bool accounts_need_rebuild(Session& s) {
    if (FILE_X(s, "WAL.DBF") && !has_field(s, "SK_WN")) return true;
    table::Area& area = s.areas().current();
    // a move: nothing changed waits in the buffer
    (void)area.go_top();
    return !area.eof() && group_account(area.table());
}

}  // namespace

bool pk_step(Session& s, std::string_view hh) {
    if (!open_table(s, in_folder(hh, "pk"), "pk",
                    {.area = kAccountsArea, .attempts = kStepAttempts})) {
        return false;
    }
    if (accounts_need_rebuild(s)) {
        // The rebuild leaves the records marked deleted behind: the group accounts go with
        // them.
        const table::Status marked = table::for_each(s.areas().current(), {}, [](table::Table& t) {
            return group_account(t) ? t.set_deleted(true) : table::Status();
        });
        if (!marked) return say_table_fault(s, s.areas().current().table(), marked.error());
        if (!rebuild_document_table(s, hh, "pk", "pk", DeletedRecords::dropped)) return false;
    }
    // The account lookups expect a record to stand on, even in an empty chart.
    // An empty chart that cannot take its record is said by ADD_REC; the lookups then find
    // nothing, as in a chart without the account.
    if (table_is_empty(s)) (void)ADD_REC(s, kAppendSeconds);
    if (!strip_leading_blanks(s, "NRKON")) return false;
    return build_index_files(s, hh, table_indexes(*document_table("pk"), step_site(s, hh)));
}

}  // namespace vq5::db
