#include "db/maintenance/document_carried.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "db/maintenance/table_rebuild.h"
#include "db/primitives/file_x.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"

namespace vq5::db {

namespace {

// Carried documents are numbered above every number a month gives out.
constexpr double kCarriedNumberBase = 10000000;
constexpr int kNumberWidth = 8;

std::uint32_t records_of(table::Table& t) {
    const table::Result<std::uint32_t> n = t.record_count();
    return n.ok() ? n.value() : 0;
}

}  // namespace

void take_carried_documents(Session& s, std::string_view hh, std::string_view table) {
    const std::string carried = in_folder(hh, std::string(table) + "_wz");
    if (!fs::file_exists(s.paths(), carried + ".dbf") || FILE_X(s, "tylko.fan")) return;
    table::Area& area = s.areas().current();
    if (!area.in_use()) return;

    (void)area.go_top();
    std::uint32_t before = 0;
    if (!area.eof() && begins_with(area.table().text("RD"), "WZ")) {
        before = records_of(area.table());
    }
    (void)APPEND_FROM(s, carried);
    if (before > 0) {
        const std::uint32_t count = records_of(area.table());
        for (std::uint32_t r = before + 1; r <= count; ++r) {
            if (!area.go_to(r) || area.eof()) break;
            const double number = VAL(area.table().text("NRD")).as_number();
            (void)area.set("NRD",
                           Value::text(number_text(kCarriedNumberBase + number, kNumberWidth, 0)));
        }
    }
    (void)area.go_top();
    (void)fs::delete_file(s.paths(), carried + ".dbf");
}

}  // namespace vq5::db
