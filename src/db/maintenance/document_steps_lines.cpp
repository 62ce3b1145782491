// The maintenance of the document lines (dow) and their codes (dow_qr).
#include <string>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/maintenance/document_carried.h"
#include "db/maintenance/document_dates.h"
#include "db/maintenance/document_rebuild.h"
#include "db/maintenance/document_steps.h"
#include "db/primitives/file_x.h"
#include "db/primitives/step_support.h"
#include "db/primitives/tworz.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "state/station.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

// A field the site's marker files ask for and the table lacks: the lines were written before
// the site switched the field on.
struct MarkedField {
    const char* field;
    std::vector<const char*> markers;  // any one of them
};

// A present marker with its field absent forces a rebuild; KAMBLER.TXT stands for three fields, so
// such a site needs WYDANO, W5_DATA and W5_CZAS alike.
const MarkedField kMarkedLineFields[] = {
    {"NR_SERII", {"VUVIV.TXT", "NR_SERII.TXT"}},
    {"NRPARTII", {"NRPARTII.TXT"}},
    {"PROWIZJA", {"PROWIZJA.TXT"}},
    {"UWAGI", {"UWAGI.DOW"}},
    {"WYDANO", {"KAMBLER.TXT"}},
    {"PARTIA", {"PARTIA.TXT"}},
    {"NAZWA1", {"NAZWA46.TXT"}},
    {"WYDANO2", {"PARTIA20.TXT"}},
    {"W5_DATA", {"KAMBLER.TXT"}},
    {"W5_CZAS", {"KAMBLER.TXT"}},
};

// True at the first absent field that has one of its markers at the site; a field the table
// already has skips its markers entirely.
bool lacks_marked_field(Session& s, const Site& site) {
    for (const MarkedField& m : kMarkedLineFields) {
        if (has_field(s, m.field)) continue;
        for (const char* marker : m.markers) {
            if (site.file(marker)) return true;
        }
    }
    return false;
}

// Checks run cheapest first: an empty table, a missing CENA_N or the "3" argument decide at once,
// before the company and site lookups.
bool lines_need_rebuild(Session& s, std::string_view hh) {
    const Site site = step_site(s, hh);
    if (table_is_empty(s) || !has_field(s, "CENA_N") || first_argument_begins(s, "3")) return true;
    // The period 06.99 was kept without classification codes on purpose.
    if (!has_field(s, "PKWIU") && differs(company_text(s, "BMR"), "06.99")) return true;
    // Both spellings of the site name count; either one without AUTO needs the rebuild.
    if ((site.name_has("ZAZIDER") || site.name_has("Z A Z I D E R")) && !has_field(s, "AUTO")) {
        return true;
    }
    return lacks_marked_field(s, site);
}

}  // namespace

bool dow_step(Session& s, std::string_view hh) {
    const std::string name = in_folder(hh, "dow");
    if (!open_table(s, name, "dow", {.area = kLinesArea, .attempts = kStepAttempts})) return false;
    // The date test runs on the table as opened, before a rebuild can drop deleted lines; its
    // answer is only acted on later by the record repair.
    const bool convert = dates_need_conversion(s, s.areas().current(), hh);
    if (lines_need_rebuild(s, hh)) {
        ui::OKNO_(s.console(), "Zaciagam dow.dbf");
        // Deleted lines are dropped here, unlike the headers, which keep theirs for their numbers.
        if (!rebuild_document_table(s, hh, "dow", "dow", DeletedRecords::dropped)) return false;
    }
    // Taken in after any rebuild and before the repair, the carried lines go through the same date
    // and partner-code repairs as the rest.
    if (!take_carried_documents(s, hh, "dow")) return false;
    if (!repair_document_records(s, hh, name, convert)) return false;
    return build_index_files(s, hh, table_indexes(*document_table("dow"), step_site(s, hh)));
}

bool dow_qr_step(Session& s, std::string_view hh) {
    // Sites without the marker pass this step and the run goes on.
    if (!FILE_X(s, "KOD_QR.TXT")) return true;
    const std::string name = in_folder(hh, "dow_qr");
    const DocumentTable& codes = *document_table("dow_qr");
    // Selecting and closing the area frees it before a fresh open, whether or not the table exists
    // yet.
    s.areas().select(kLineCodesArea);
    // the line codes are only read here: nothing to lose on close
    (void)s.areas().close(kLineCodesArea);
    // A missing table is first created from the site's layout; a failed creation ends the run.
    if (!fs::file_exists(s.paths(), name + ".dbf") &&
        !TWORZ(s, describe(name, table_fields(codes, step_site(s, hh))), true,
               state::station_number(s.vars()))) {
        return false;
    }
    if (!open_table(s, name, "dow_qr", {.area = kLineCodesArea, .attempts = kStepAttempts}))
        return false;
    // Only a missing R_ODB calls for the rebuild, and code records marked deleted are not carried
    // into it.
    if (!has_field(s, "R_ODB") &&
        !rebuild_document_table(s, hh, "dow_qr", "dow_qr", DeletedRecords::dropped)) {
        return false;
    }
    return build_index_files(s, hh, table_indexes(codes, step_site(s, hh)));
}

}  // namespace vq5::db
