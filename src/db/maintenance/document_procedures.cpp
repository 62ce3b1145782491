/*
 * Registers the NOWE_DD procedure. It recreates the station's document buffer, and any non-nil
 * first argument leaves that buffer unlinked from stock items.
 */
#include "db/maintenance/document_procedures.h"

#include "db/start_up/nowe_dd.h"
#include "platform/session/session.h"

namespace vq5::db {

void register_document_procedures(Procedures& procedures) {
    procedures.add("NOWE_DD", [](Session& s, Args& a) {
        const bool argument = !a.empty() && !a[0].is_nil();
        return Value::logical(NOWE_DD(s, argument ? StockLink::unlinked : StockLink::linked));
    });
}

}  // namespace vq5::db
