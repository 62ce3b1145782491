/*
 * Binds the four record views to their work areas, all reporting into the shared t.fault, and only
 * then resolves each field list against its bound view. The room for the transfer copy is reserved
 * at the item record's size.
 */
#include "repair/recompute/pass_tables.h"

namespace vq5::repair::recompute {

void bind_pass_tables(table::WorkAreas& areas, PassTables& t) {
    t.line = RecordFields(areas.area(kLineArea), t.fault);
    t.item = RecordFields(areas.area(kItemArea), t.fault);
    t.header = RecordFields(areas.area(kHeaderArea), t.fault);
    t.type = RecordFields(areas.area(kTypeArea), t.fault);
    t.L.resolve(t.line);
    t.I.resolve(t.item);
    t.H.resolve(t.header);
    t.T.resolve(t.type);
    const table::Area& items = areas.area(kItemArea);
    if (items.in_use()) t.source_item.reserve(items.table().raw_record().size());
}

}  // namespace vq5::repair::recompute
