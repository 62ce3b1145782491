#include "tasks/update/customer_updates.h"

#include <array>
#include <optional>
#include <string>

#include "db/primitives/find_or_add.h"
#include "db/primitives/write_faults.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"
#include "tasks/update/update_support.h"
#include "ui/message_window.h"

namespace vq5::tasks::update {

namespace {

constexpr int kDeliveryArea = 93;
constexpr std::string_view kDelivery = "zooo";
constexpr std::string_view kDeliveryFile = "zooo.dbf";
// REP_TEZ, after a delivery it could not use, leaves the station's buffer area selected.
constexpr int kBufferArea = 4;

// The payment terms: where the goods go, how and in how many days they are paid.
constexpr std::array<std::string_view, 3> kTermsFields = {"KIER", "SPZ", "TEZ"};

// A text field of the delivery of the same name, or nothing.
std::optional<int> delivered_text_field(const table::Table& delivery, std::string_view name) {
    const std::optional<int> i = delivery.field_index(name);
    if (!i || delivery.field(*i).type != 'C') return std::nullopt;
    return i;
}

// Every text field of the customer that the delivery has too, ODB aside unless `with_code`.
void copy_texts(table::Area& customer, const table::Table& delivery, bool with_code) {
    const table::Table& zo = customer.table();
    for (int i = 0; i < zo.field_count(); ++i) {
        const table::Field& f = zo.field(i);
        if (f.type != 'C' || (!with_code && upper_az(f.name) == "ODB")) continue;
        const std::optional<int> from = delivered_text_field(delivery, f.name);
        // a failed set stays kept by the table and is told at the end of the task
        if (from) (void)customer.set(i, delivery.get(*from));
    }
}

// The delivery kept as zooo_.dbf (an older one replaced in the same step, so that a reader
// finds one or the other), with its memo file when it has one.
bool keep_delivery(Session& s) {
    std::vector<std::pair<std::string, std::string>> moves;
    for (const char* ext : {".dbf", ".dbt"}) {
        const std::string from = std::string(kDelivery) + ext;
        if (ext != std::string(".dbf") && !fs::file_exists(s.paths(), from)) continue;
        const auto source = s.paths().resolve(from);
        const auto target = s.paths().resolve(std::string(kDelivery) + "_" + ext);
        if (!source || !target) return say_problem(s, kDeliveryFile);
        moves.emplace_back(source.value(), target.value());
    }
    if (!fs::rename_over_at(moves)) return say_problem(s, "zooo_.dbf");
    return true;
}

}  // namespace

bool REP_ZO_W_ZOOO(Session& s) {
    ui::OKNO_(s.console(), "rep_zo_W_zooo, prosze czekac", Value::number(1));
    if (!take_shared(s, kCustomerArea, "zo")) return false;
    if (!open_delivered(s, kDelivery, "zooo", kDeliveryArea, {"ODB"})) return false;
    table::Area& delivery = s.areas().area(kDeliveryArea);
    table::Area& customers = s.areas().area(kCustomerArea);
    // a walk over the delivered file, which is only read
    for (table::Walk at(delivery); at; at.next()) {
        const table::Table& d = delivery.table();
        const db::Lookup customer = db::find_or_add(s, kCustomerArea, d.text("ODB"), kLockSeconds);
        if (customer == db::Lookup::found) {
            // held elsewhere, the record keeps its values; a failed write is told at the end
            (void)write_locked(s, kCustomerArea, [&](table::Area& c) { copy_texts(c, d, false); });
            continue;
        }
        if (customer == db::Lookup::added) {
            copy_texts(customers, d, true);
            // a failed write stays kept by the table and is told at the end of the task
            (void)customers.table().unlock();
        }
    }
    // the delivered file is only read: nothing to lose on close
    (void)s.areas().close(kDeliveryArea);
    s.areas().select(kCustomerArea);
    // a delivery not taken over in full stays as zooo.dbf for the next start
    const bool kept = db::tell_write_faults(s) && keep_delivery(s);
    // a move: the changes went on unlock
    (void)customers.go_top();
    if (!kept) return false;
    ui::OKNO_(s.console(), "Koniec rep_zo_W_zooo", Value::number(1));
    ui::OKNO_(s.console(), "Koniec rep_zo_W_zooo", Value::number(1));
    return true;
}

bool REP_TEZ(Session& s) {
    if (!take_shared(s, kCustomerArea, "zo")) return false;
    const std::string missing =
        first_missing_field(s, kCustomerArea, {kTermsFields.begin(), kTermsFields.end()});
    if (!missing.empty()) {
        ui::OKNO_(s.console(), "Brak pola " + missing, Value::number(1));
        return false;
    }
    ui::OKNO_(s.console(), "Zmieniam pole KIER,SPZ,TEZ w zo.dbf", Value::number(3));
    // checked just above; this only selects zo again
    (void)take_shared(s, kCustomerArea, "zo");
    if (!open_delivered(s, kDelivery, "zooo", kDeliveryArea, {"ODB"})) return false;
    const std::string lacking =
        first_missing_field(s, kDeliveryArea, {kTermsFields.begin(), kTermsFields.end()});
    if (!lacking.empty()) {
        ui::OKNO_(s.console(), "Brak pola " + lacking + "_zooo", Value::number(1));
        // the delivered file is only read: nothing to lose on close
        (void)s.areas().close(kDeliveryArea);
        s.areas().select(kBufferArea);
        return false;
    }
    table::Area& delivery = s.areas().area(kDeliveryArea);
    const auto index = s.paths().resolve("zooo.ntx");
    if (!index || !delivery.create_index(index.value(), "odb")) {
        // the delivered file is only read: nothing to lose on close
        (void)s.areas().close(kDeliveryArea);
        return say_problem(s, "zooo.ntx");
    }

    table::Area& customers = s.areas().area(kCustomerArea);
    long changes = 0;
    // a walk over zo; a miss in the delivered file is asked next by found()
    for (table::Walk at(customers, table::Walk::from_top); at; at.next()) {
        const table::Table& c = customers.table();
        if (c.number("TEZ") != 0) continue;
        (void)delivery.seek(c.get("ODB"));
        if (!delivery.found()) continue;
        const table::Table& d = delivery.table();
        const bool differ = differs(d.text("KIER"), c.text("KIER")) ||
                            differs(d.text("SPZ"), c.text("SPZ")) ||
                            d.number("TEZ") != c.number("TEZ");
        if (!differ) continue;
        // held elsewhere, the record keeps its values; a failed write is told at the end
        (void)write_locked(s, kCustomerArea, [&](table::Area& customer) {
            // a failed set stays kept by the table and is told at the end of the task
            for (std::string_view f : kTermsFields) (void)customer.set(f, d.get(f));
        });
        ++changes;  // also when another station held the customer
    }
    // the delivered file is only read: nothing to lose on close
    (void)s.areas().close(kDeliveryArea);
    s.areas().select(kCustomerArea);
    // a delivery not taken over in full stays as zooo.dbf for the next start
    const bool kept = db::tell_write_faults(s) && keep_delivery(s);
    // a move: the changes went on unlock
    (void)customers.go_top();
    if (!kept) return false;
    ui::OKNO_(s.console(), "Koniec rep_zooo", Value::number(1));
    ui::OKNO_(s.console(), "Koniec rep_zooo", Value::number(1));
    ui::OKNO_(s.console(), "Zrobilem" + count_text(changes, 5) + " zmian", Value::number(5));
    return true;
}

}  // namespace vq5::tasks::update
