// The two document types of orders and advance invoices in slow.
#include <string>

#include "db/orders/order_steps.h"
#include "db/primitives/add_rec.h"
#include "platform/table/work_areas.h"

namespace vq5::db {

namespace {

constexpr double kAppendSeconds = 10;

struct OrderType {
    const char* rd;
    const char* opis;
};

const OrderType kOrderTypes[] = {
    {"FZ ", "FAKTURA ZALICZKOWA"},
    {"ZAM", "ZAMOWIENIE"},
};

// The fields of a new type; a field the site's types lack (POZIOM at older sites) is left out.
table::Status write_type(table::Area& a, const OrderType& type) {
    const std::pair<const char*, Value> fields[] = {
        {"RD", Value::text(type.rd)}, {"OPIS", Value::text(type.opis)}, {"R_P", Value::text("R")},
        {"S_Z", Value::text("S")},    {"CUV", Value::text("U")},        {"KTO", Value::text("O")},
        {"MAG", Value::text("1")},    {"POZIOM", Value::number(0)},     {"NB", Value::text("B")},
    };
    for (const auto& [name, value] : fields) {
        if (!a.table().field_index(name)) continue;
        if (table::Status s = a.set(name, value); !s) return s;
    }
    return {};
}

}  // namespace

void add_order_types(Session& s) {
    table::WorkAreas& areas = s.areas();
    table::Area& types = areas.area(kOrderTypesArea);
    if (!types.in_use() || types.order() == 0) return;
    const int was = areas.current_number();
    areas.select(kOrderTypesArea);
    for (const OrderType& type : kOrderTypes) {
        if (types.seek(Value::text(type.rd)) && types.found()) continue;
        // Not added now: the next maintenance run looks for it again.
        if (!ADD_REC(s, kAppendSeconds)) continue;
        // A type half written is blanked again, so that no type without its code is left.
        if (!write_type(types, type)) (void)types.set_deleted(true);
        // the record is written on the unlock; a failure leaves the type to the next run
        (void)types.table().unlock();
    }
    areas.select(was);
}

}  // namespace vq5::db
