// The maintenance of the document headers (dowod).
#include <string>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/maintenance/document_carried.h"
#include "db/maintenance/document_dates.h"
#include "db/maintenance/document_rebuild.h"
#include "db/maintenance/document_steps.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

// Headers written before a field the site's marker file asks for.
struct MarkedField {
    const char* field;
    std::vector<const char*> markers;  // any one of them
};

const MarkedField kMarkedHeaderFields[] = {
    {"N22", {"FV_ZAL.TXT"}},
    {"Y_WAGA", {"KAMBLER.TXT"}},
    {"ODBIO___", {"WZ_LONG.TXT"}},
    {"NR_BANKU", {"NR_BANKU.TXT"}},
    {"NODB2", {"NODB2.TXT"}},
    {"DATA_WYD", {"DATA_WYD.TXT"}},
    {"B100", {"BONY.TXT"}},
    {"ADRES", {"ADRES.TXT", "ADRESPLA.TXT"}},
    {"JEZYK", {"AS_EX.TXT"}},
    // With SPZ2.TXT but without KWOTA2.TXT the layout never gets SPZ2, so such a site rebuilds
    // its headers on every maintenance run; harmless, and what the stations always did.
    {"SPZ2", {"SPZ2.TXT"}},
};

// Fields every header gets from a certain month on.
struct DatedField {
    const char* field;
    const char* after;  // month folders sorting after this one need it
};

const DatedField kDatedHeaderFields[] = {
    {"TYP_DOK", "20\\08"},
    {"KSEF_TN", "23\\07"},
};

// Older header layouts: the totals had 2 decimals (the VARUVIZA installation kept a 2 or 3
// digit payment term instead), and the loyalty points came in two steps.
bool layout_outdated(Session& s, const Site& site) {
    if (has_field(s, "X_BM") && !has_field(s, "Y_BM")) return true;
    if (site.name_has("VARUVIZA")) {
        const std::optional<table::Field> term = first_field_leading_part_of(s, "TEZ");
        return term && (term->width == 2 || term->width == 3);
    }
    const std::optional<table::Field> net = first_field_leading_part_of(s, "NETTO");
    return net && net->decimals == 2;
}

bool headers_need_rebuild(Session& s, std::string_view hh) {
    const Site site = step_site(s, hh);
    if (table_is_empty(s) || layout_outdated(s, site) || first_argument_begins(s, "3")) {
        return true;
    }
    if (!has_field(s, "R_DATA") && !has_field(s, "KOMU")) return true;
    if (!has_field(s, "NIP_KRAJ") || !has_field(s, "DATA_KURSU")) return true;
    for (const MarkedField& m : kMarkedHeaderFields) {
        if (has_field(s, m.field)) continue;
        for (const char* marker : m.markers) {
            if (site.file(marker)) return true;
        }
    }
    for (const DatedField& d : kDatedHeaderFields) {
        if (!has_field(s, d.field) && hh > std::string_view(d.after)) return true;
    }
    return false;
}

// Old TRELBOK headers: a document with more than ten items of the H series counts as of the
// second kind when nobody set its kind. False after the message naming the table when a
// record cannot be read or written.
bool mark_long_series(Session& s) {
    if (!has_field(s, "H_POZ") || !has_field(s, "H_CON")) return true;
    table::Area& area = s.areas().current();
    const table::Status walked = table::for_each(area, {}, [](table::Table& t) -> table::Status {
        const int poz = *t.field_index("H_POZ");
        const int con = *t.field_index("H_CON");
        const Value count = t.get(con);
        if (trim(t.raw_field(poz)).empty() && count.is_number() && count.as_number() > 10) {
            return t.set(poz, Value::text("2"));
        }
        return {};
    });
    return walked || say_table_fault(s, area.table(), walked.error());
}

}  // namespace

bool dowod_step(Session& s, std::string_view hh) {
    const std::string name = in_folder(hh, "dowod");
    if (!open_table(s, name, "dowod", {.area = kHeadersArea, .attempts = kStepAttempts}))
        return false;
    const bool convert = dates_need_conversion(s, s.areas().current(), hh);
    if (headers_need_rebuild(s, hh)) {
        ui::OKNO_(s.console(), "Zaciagam dowod.dbf");
        // A deleted header still holds its document number: it comes over, still deleted.
        if (!rebuild_document_table(s, hh, "dowod", "dowod", DeletedRecords::kept)) return false;
        if (!mark_long_series(s)) return false;
    }
    if (!take_carried_documents(s, hh, "dowod")) return false;
    if (!repair_document_records(s, hh, name, convert)) return false;
    return build_index_files(s, hh, table_indexes(*document_table("dowod"), step_site(s, hh)));
}

}  // namespace vq5::db
