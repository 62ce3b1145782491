// The maintenance of the settlements (fa_n), the ledger journal (fa_nx) and their scratch
// copies.
#include <string>

#include "db/catalog/catalog_documents.h"
#include "db/maintenance/document_dates.h"
#include "db/maintenance/document_rebuild.h"
#include "db/maintenance/document_steps.h"
#include "db/maintenance/zmien_zbior.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "db/primitives/tworz.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/station.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr std::string_view kPortableCopy = "NOTE\\fa_n";
constexpr int kPortableAttempts = 2;

// A portable computer's settlements, brought back into NOTE\, replace the month's. A copy
// without the partner kind (KTO) is not a settlement table and is only removed; a copy that
// could not take the month's table's place (another station holds it, a full disk: said by the
// replacement) stays for the next run, and the month's table as it was.
void take_portable_copy(Session& s, std::string_view hh) {
    if (!fs::file_exists(s.paths(), std::string(kPortableCopy) + ".dbf")) return;
    if (!open_table(s, kPortableCopy, "_fa_n_",
                    {.area = kSettlementsArea, .attempts = kPortableAttempts, .report = false})) {
        return;
    }
    bool taken = true;
    if (has_field(s, "KTO")) {
        taken = replace_by_copy(s, in_folder(hh, "fa_n"), kSettlementsArea);
    }
    (void)s.areas().close(kSettlementsArea);  // read only
    // the portable copy was taken in already; it may be gone
    if (taken) (void)fs::delete_file(s.paths(), std::string(kPortableCopy) + ".dbf");
}

bool settlements_need_rebuild(Session& s) {
    if (first_argument_begins(s, "3") || !has_field(s, "DATA_KURSU")) return true;
    // The payment term was 2 or 3 digits wide in the oldest layouts.
    const std::optional<table::Field> term = first_field_leading_part_of(s, "TEZ");
    if (term && (term->width == 2 || term->width == 3)) return true;
    return !has_field(s, "WALUTA") && FILE_X(s, "WAL.DBF");
}

// Settlements of 2000-2009 booked on stations that wrote the year with two digits came out in
// the 1900s; in a currency installation the posting flag is cleared for the next
// reconciliation; elsewhere partner codes lose their leading blanks.
// False after the message naming the table when a record cannot be read or written.
bool repair_settlements(Session& s, std::string_view hh, std::string_view name) {
    table::Area& area = s.areas().current();
    const int last = last_record_year(area);
    (void)area.go_top();  // a position only; the walks below start from the top themselves
    if (begins_with(hh, "00") && last >= 1900 && last <= 1909) {
        ui::OKNO_(s.console(), "Konwertuje daty w pliku " + std::string(name), Value::text(""));
        const table::Status moved = move_dates_a_century_on(area, 1900, 1909);
        return moved || say_table_fault(s, area.table(), moved.error());
    }
    if (has_field(s, "ZAP") && FILE_X(s, "WAL.DBF")) {
        return set_in_every_record(s, "ZAP", Value::text(""));
    }
    return strip_leading_blanks(s, "ODB");
}

bool journal_needs_rebuild(Session& s) {
    return first_argument_begins(s, "3") || (!has_field(s, "WALUTA") && FILE_X(s, "WAL.DBF")) ||
           !has_field(s, "DATA_KURSU");
}

// A booking date is written back in the form the table stores dates in, so that one another
// program wrote in its own way (or left unreadable, which reads as empty) sorts as a date.
// False after the message naming the table when a record cannot be read or written.
bool normalise_booking_dates(Session& s) {
    table::Area& area = s.areas().current();
    const std::optional<int> i = area.table().field_index("R_DATA");
    if (!i || area.table().field(*i).type != 'D') return true;
    const table::Status walked = table::for_each(area, {}, [&](table::Table& t) -> table::Status {
        const Value v = t.get(*i);
        return t.set(*i, v.is_date() ? v : Value::empty_date());
    });
    return walked || say_table_fault(s, area.table(), walked.error());
}

}  // namespace

bool fa_n_step(Session& s, std::string_view hh) {
    const std::string name = in_folder(hh, "fa_n");
    take_portable_copy(s, hh);
    // A station still booking settlements leaves them as they are until the next run.
    if (!ZMIEN_ZBIOR(s, hh, "FA_N")) return true;
    if (!open_table(s, name, "fa_n",
                    {.area = kSettlementsArea, .attempts = kStepAttempts, .report = false}))
        return true;
    if (settlements_need_rebuild(s) &&
        !rebuild_document_table(s, hh, "fa_n", "fa_n", DeletedRecords::dropped)) {
        return false;
    }
    if (!repair_settlements(s, hh, name)) return false;
    return build_index_files(s, hh, table_indexes(*document_table("fa_n"), step_site(s, hh)));
}

bool fa_nx_step(Session& s, std::string_view hh) {
    const std::string name = in_folder(hh, "fa_nx");
    const DocumentTable& journal = *document_table("fa_nx");
    s.areas().select(kLedgerArea);
    // the ledger's records went out on unlock; nothing more to lose on close
    (void)s.areas().close(kLedgerArea);
    if (!fs::file_exists(s.paths(), name + ".dbf") &&
        !TWORZ(s, describe(name, table_fields(journal, step_site(s, hh))), true,
               state::station_number(s.vars()))) {
        return false;
    }
    if (!open_table(s, name, "fa_nx", {.area = kLedgerArea, .attempts = kStepAttempts}))
        return false;
    if (journal_needs_rebuild(s) &&
        !rebuild_document_table(s, hh, "fa_nx", "fa_nx", DeletedRecords::dropped)) {
        return false;
    }
    if (!normalise_booking_dates(s)) return false;
    return build_index_files(s, hh, table_indexes(journal, step_site(s, hh)));
}

bool settlement_scratch_step(Session& s, std::string_view hh) {
    for (const char* scratch : {"FA_N_.DBF", "FA_R_.DBF"}) {
        const std::string file = in_folder(hh, scratch);
        // a left-over file; one that stays is deleted by the next run
        if (fs::file_exists(s.paths(), file)) (void)fs::delete_file(s.paths(), file);
    }
    return true;
}

}  // namespace vq5::db
