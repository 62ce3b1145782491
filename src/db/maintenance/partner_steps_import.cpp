#include "db/maintenance/partner_steps_import.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "db/maintenance/document_rebuild.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/net_use.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kImportArea = 93;
constexpr int kImportAttempts = 20;
constexpr double kAppendSeconds = 10;
constexpr int kCodeDigits = 7;
constexpr int kBarWidth = 35;
constexpr int kPercentRow = 17;
constexpr int kBarRow = 18;
constexpr int kProgressColumn = 33;
constexpr char kFullBlock = '\xDB';
// The message is preceded by seven blanks of code 0xFF, as the stations always showed it.
constexpr int kLeadingFill = 7;

}  // namespace

bool JEST_7CYFR(std::string_view code) {
    const std::string kept = rtrim(code);
    if (kept.size() != kCodeDigits) return false;
    for (char c : kept) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool RYSUNEK(Session& s) {
    table::Area& area = s.areas().current();
    if (!area.in_use()) return true;
    const table::Result<std::uint32_t> count = area.table().record_count();
    const double share = divide(area.recno(), count.ok() ? count.value() : 0);
    s.console().say(kPercentRow, kProgressColumn, trim(number_text(share * 100, 3, 0)) + "% ");
    const int bar = static_cast<int>(std::floor(share * kBarWidth));
    // Drawn for every record of a long walk: the bar is cut from one text made once.
    static const std::string kFullBar(kBarWidth, kFullBlock);
    s.console().say(kBarRow, kProgressColumn,
                    std::string_view(kFullBar).substr(0, static_cast<std::size_t>(std::max(bar, 0))));
    return true;
}

bool DOD_POLA_ZNAKOWE(Session& s) {
    table::WorkAreas& areas = s.areas();
    if (!ADD_REC(s, kAppendSeconds)) return false;
    const std::optional<int> from = areas.find("zoo");
    if (!from) return true;
    table::Area& target = areas.current();
    const table::Table& source = areas.area(*from).table();
    for (int i = 0; i < target.table().field_count(); ++i) {
        const table::Field& f = target.table().field(i);
        if (f.type != 'C') continue;
        const std::optional<int> j = source.field_index(f.name);
        if (!j || source.field(*j).type != 'C') continue;
        if (table::Status put = target.set(i, source.get(*j)); !put) {
            return say_table_fault(s, target.table(), put.error());
        }
    }
    return true;
}

bool ZO_ZOO_VAVAV(Session& s) {
    if (!contains(company_text(s, "NODB"), "VAVAV") || !fs::file_exists(s.paths(), "ZOO.DBF")) {
        return false;
    }
    ui::OKNO_(s.console(), std::string(kLeadingFill, '\xFF') + "Aktualizuje klientow zoo.dbf",
              Value::text(""));
    table::WorkAreas& areas = s.areas();
    const int customers_number = areas.current_number();
    table::Area& customers = areas.current();
    const std::uint32_t was_on = customers.in_use() ? customers.recno() : 0;
    const std::optional<int> odb =
        customers.in_use() ? customers.table().field_index("ODB") : std::nullopt;
    const int width = odb ? customers.table().field(*odb).width : 0;

    areas.select(kImportArea);
    if (odb && NET_USE(s, "zoo", "zoo", false, kImportAttempts)) {
        table::Area& delivered = areas.current();
        // a walk over the delivered file, only read; the drawing only shows progress
        for (table::Walk at(delivered, table::Walk::from_top); at; at.next()) {
            (void)RYSUNEK(s);
            const std::string code = delivered.table().text("ODB");
            if (!JEST_7CYFR(code)) continue;
            if (customers.seek(Value::text(pad_right(rtrim(code), width))) && customers.found()) {
                continue;
            }
            areas.select(customers_number);
            (void)DOD_POLA_ZNAKOWE(s);
            areas.select(kImportArea);
        }
        // the delivered file is only read: nothing to lose on close
        (void)areas.close(kImportArea);
        // the old copy may be gone already; a delivery kept aside fails only its rename, read again next run
        if (fs::file_exists(s.paths(), "zoo_.dbf")) (void)fs::delete_file(s.paths(), "zoo_.dbf");
        (void)fs::rename_file(s.paths(), "zoo.dbf", "zoo_.dbf");
    }
    areas.select(customers_number);
    // back to where the station stood: nothing changed waits in the buffer
    if (was_on != 0) (void)customers.go_to(was_on);
    return true;
}

}  // namespace vq5::db
