/*
 * Rebuilds one catalogued document table through the common table rebuild. The plan is built from
 * the month folder, the alias and the site's current field layout, and a name missing from the
 * catalogue gives false at once.
 */
#include "db/maintenance/document_rebuild.h"

#include <string>

#include "db/catalog/catalog_documents.h"
#include "db/maintenance/table_rebuild.h"
#include "db/primitives/step_support.h"
#include "platform/runtime/text.h"

namespace vq5::db {

bool rebuild_document_table(Session& s, std::string_view hh, std::string_view name,
                            std::string_view alias, DeletedRecords deleted) {
    const DocumentTable* table = document_table(name);
    if (table == nullptr) return false;
    RebuildPlan plan;
    plan.table = in_folder(hh, name);
    plan.alias = std::string(alias);
    plan.description = describe(plan.table, table_fields(*table, step_site(s, hh)));
    plan.skip_deleted = deleted == DeletedRecords::dropped;
    plan.attempts = kStepAttempts;
    if (deleted == DeletedRecords::dropped) return rebuild_table(s, plan);
    // With kept records the rebuild's walk must see the deleted ones to copy them; the guard
    // restores the setting when the rebuild returns.
    DeletedShown shown(s.areas());
    return rebuild_table(s, plan);
}

}  // namespace vq5::db
