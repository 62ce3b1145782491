// The maintenance of the document types (slow) and the carrying over of their last numbers.
#include <string>

#include "db/catalog/catalog_documents.h"
#include "db/maintenance/document_rebuild.h"
#include "db/maintenance/document_steps.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kOldTypesArea = 59;
constexpr double kCheckMessageSeconds = 5;

// Fields a type record of every current installation has.
const char* const kRequiredTypeFields[] = {"KSEF_TN", "JPK_N2", "GRUPA",
                                           "BANK",    "GR_RD",  "TYP_DOK"};

// The fields whose absence marks a table from before the bank and tax-file settings: its
// records are kept aside in slow_ as well, for a person to compare.
const char* const kKeptAsideFields[] = {"BANK", "JPK_N2", "TYP_DOK"};

bool types_need_rebuild(Session& s) {
    if (first_argument_begins(s, "3")) return true;
    for (const char* field : kRequiredTypeFields) {
        if (!has_field(s, field)) return true;
    }
    if (narrower(s, "OPIS", 74)) return true;
    if (!has_field(s, "N_RR_WN") && (FILE_X(s, "ROLNIK.AA") || FILE_X(s, "ROLNIK.RR"))) {
        return true;
    }
    return fields_beginning_with(s, "CDN_OPIS") > 1 || narrower(s, "CDN_OPIS", 50);
}

void keep_aside(Session& s) {
    bool old_table = false;
    for (const char* field : kKeptAsideFields) old_table = old_table || !has_field(s, field);
    if (!old_table) return;
    const fs::Result<std::string> path = s.paths().resolve("slow_.dbf");
    if (!path) return;
    table::Scope scope;
    scope.condition = [](const table::Table& t) { return !t.deleted(); };
    // A copy for a person to compare: the rebuild that follows keeps the types either way.
    (void)table::copy_to(s.areas().current(), path.value(), {}, scope, &s.clock());
}

// Types typed with leading blanks are found again; a type without a code is no type.
// False after the message naming the table when a record cannot be read or written.
bool tidy_type_codes(Session& s) {
    if (!strip_leading_blanks(s, "RD")) return false;
    table::Area& area = s.areas().current();
    const std::optional<int> rd = area.table().field_index("RD");
    if (!rd) return true;
    const table::Status walked = table::for_each(area, {}, [&](table::Table& t) -> table::Status {
        return trim(t.raw_field(*rd)).empty() ? t.set_deleted(true) : table::Status();
    });
    return walked || say_table_fault(s, area.table(), walked.error());
}

// A period switch leaves the types of the month before in slow_old: where a type had already
// reached a higher number there, numbering goes on from it, unless the type is one that
// starts again every month (ZERUJ1.NRD in its description). The types area is current and
// ordered by its index. False after the message naming the table when a number cannot be read
// or written: slow_old then stays for the next run to carry them.
bool carry_last_numbers(Session& s, std::string_view hh) {
    const std::string old = in_folder(hh, "slow_old");
    if (!fs::file_exists(s.paths(), old + ".dbf")) return true;
    if (begins_with(state::text_of(s.vars(), "J_ZER_NRD"), "T")) return true;
    ui::OKNO_(s.console(), "Sprawdzam nrd w slow", Value::number(kCheckMessageSeconds));

    table::WorkAreas& areas = s.areas();
    table::Area& types = areas.area(kTypesArea);
    table::Status carried;
    if (open_table(s, old, "slow_old",
                   {.area = kOldTypesArea, .attempts = kStepAttempts, .report = false})) {
        table::Area& olds = areas.current();
        const fs::Result<std::string> index = s.paths().resolve(old + ".ntx");
        // The old types in code order; without their index in their own order, to the same
        // end (each is sought among the current types).
        if (index) (void)olds.create_index(index.value(), "rd");
        carried = table::for_each(olds, {}, [&](table::Table& o) -> table::Status {
            const std::string rd = o.text("RD");
            const double number = o.number("NRD");
            if (!types.seek(Value::text(rd)) || !types.found()) return {};
            const table::Table& t = types.table();
            if (t.number("NRD") < number && !contains(t.text("OPIS"), "ZERUJ1.NRD")) {
                return types.set("NRD", Value::number(number));
            }
            return {};
        });
        (void)areas.close(kOldTypesArea);  // read only
    }
    areas.select(kTypesArea);
    (void)types.go_top();  // a position only
    if (!carried) {
        const bool in_types = carried.error().file == types.table().path();
        return say_table_fault(s, in_types ? in_folder(hh, "slow") + ".dbf" : old + ".dbf",
                               carried.error());
    }
    // Carried: the old types have done their work. One another station holds stays, and is
    // looked at again by the next run, which finds the numbers carried already.
    (void)fs::delete_file(s.paths(), old + ".dbf");
    (void)fs::delete_file(s.paths(), old + ".ntx");
    return true;
}

}  // namespace

bool slow_step(Session& s, std::string_view hh) {
    if (!open_table(s, in_folder(hh, "slow"), "slow",
                    {.area = kTypesArea, .attempts = kStepAttempts})) {
        return false;
    }
    s.vars().set("JEST_POZIOM", Value::logical(fields_beginning_with(s, "POZIOM") > 0));
    if (types_need_rebuild(s)) {
        keep_aside(s);
        if (!rebuild_document_table(s, hh, "slow", "slow", DeletedRecords::dropped)) return false;
    }
    if (!tidy_type_codes(s)) return false;
    if (!build_index_files(s, hh, table_indexes(*document_table("slow"), step_site(s, hh)))) {
        return false;
    }
    return carry_last_numbers(s, hh);
}

}  // namespace vq5::db
