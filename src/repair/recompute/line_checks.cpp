// The steps of the pass before the item lookup: prices of warehouses without purchase prices,
// the permission, the type filter, the progress display, the line checks and the document
// change.
#include <cstring>

#include "db/maintenance/partner_steps_import.h"
#include "db/primitives/rec_lock.h"
#include "platform/runtime/text.h"
#include "repair/recompute/line_pass.h"
#include "repair/recompute/price_rules.h"

namespace vq5::repair::recompute {

namespace {

constexpr double kTypeLockSeconds = 10;

// Seeks a short key in an area's controlling order: found or not; a failed seek finds nothing.
bool seek_in(table::Area& a, std::string_view key) {
    if (!a.in_use()) return false;
    if (!a.seek(Value::text(std::string(key))).ok()) {
        (void)a.go_to(0);  // on the end: the record reads empty
        return false;
    }
    return a.found();
}

// RD + NRD of the line, the key of its document.
std::string_view document_key(const LineContext& c, char (&buffer)[16]) {
    const std::string_view rd = c.t.line.text(c.t.L.RD), nrd = c.t.line.text(c.t.L.NRD);
    const std::size_t n = std::min(rd.size(), sizeof buffer);
    const std::size_t m = std::min(nrd.size(), sizeof buffer - n);
    std::memcpy(buffer, rd.data(), n);
    std::memcpy(buffer + n, nrd.data(), m);
    return std::string_view(buffer, n + m);
}

}  // namespace

bool seek_type(LineContext& c) {
    return seek_in(c.t.type.area(), c.rd());
}

namespace {

bool seek_header(LineContext& c) {
    char key[16];
    return seek_in(c.t.header.area(), document_key(c, key));
}

bool one_of(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

void delete_line(LineContext& c) {
    const table::Status s = c.t.line.area().table().set_deleted(true);
    if (!s.ok() && !c.t.fault.failed) c.t.fault = {true, s.error().message()};
}

}  // namespace

void J1_warehouses_without_prices(LineContext& c) {
    const std::string_view mag = c.t.line.text(c.t.L.MAG);
    const char code = mag.empty() ? ' ' : mag[0];
    if (without_purchase_prices(c.o, code, c.r.rezi_dozo_mode)) c.set_cena0(0);
    if (!seek_item(c, mag, c.t.line.text(c.t.L.INDEKS))) return;
    const std::string_view item_mag = c.t.item.text(c.t.I.MAG);
    if (without_purchase_prices(c.o, item_mag.empty() ? ' ' : item_mag[0], c.r.rezi_dozo_mode)) {
        c.set_item_cena0(0, kTraceA - 1);
    }
}

void J2_permission(LineContext& c) {
    c.r.zmieniac = true;
    const bool found = seek_type(c);
    if (found && c.t.T.UZGODNIC) {
        RecordFields& type = c.t.type;
        const bool margin_invoice = (type.text(c.t.T.RD) == "RT " && c.type_s_z() == 'D' &&
                                     !c.o.rtp_w) ||
                                    c.opis_has("FAKTURA VAT MARZA");
        const bool kept = type.text(c.t.T.UZGODNIC).substr(0, 1) == "N";
        if (!c.o.varuviza2 && margin_invoice && !kept) {
            const int before = c.s.areas().current_number();
            c.s.areas().select(kTypeArea);
            // A type another station holds keeps its mark until the next run.
            if (db::REC_LOCK(c.s, kTypeLockSeconds)) {
                type.put_text(c.t.T.UZGODNIC, "N");
                const table::Status s = type.area().table().unlock();
                if (!s.ok() && !c.t.fault.failed) c.t.fault = {true, s.error().message()};
            }
            c.s.areas().select(before);
        }
        if (type.text(c.t.T.UZGODNIC).substr(0, 1) == "N") c.r.zmieniac = false;
    }
    if (c.r.zmieniac && !c.o.varuviza1 && (c.opis_has("DYSK") || c.opis_has("DISK")) &&
        !c.r.UZGODNIJ_TAK) {
        c.r.zmieniac = false;
    }
}

LineFate J4_type_filter(LineContext& c) {
    const std::string& filter = c.r.type_filter;
    if (filter.empty()) return LineFate::go_on;
    const std::string_view rd = c.rd();
    bool match = begins_with(rd, filter);
    // The deviation-mode pass knows no comma list: ",BO,ZB," begins no type and matches none.
    if (!match && filter[0] == ',' && !c.r.variant.deviation) {
        char word[8];
        const std::string_view kept = rtrimmed(rd);
        const std::size_t n = std::min<std::size_t>(kept.size(), sizeof word - 2);
        word[0] = ',';
        std::memcpy(word + 1, kept.data(), n);
        word[n + 1] = ',';
        match = filter.find(std::string_view(word, n + 2)) != std::string::npos;
    }
    if (c.r.pass_selector == match) return LineFate::skipped;
    return LineFate::go_on;
}

void J6_progress(LineContext& c) {
    if (c.o.rozir1) return;
    const int before = c.s.areas().current_number();
    c.s.areas().select(kLineArea);
    (void)db::RYSUNEK(c.s);  // always true: a picture only
    c.s.areas().select(before);
    // Drawn for every line; the terminal shows it as often as a person can see it.
    c.s.console().flush_paced();
}

LineFate J7_line_checks(LineContext& c) {
    RecordFields& l = c.t.line;
    const std::string_view mag = l.text(c.t.L.MAG);
    if (mag.empty() || mag[0] == ' ' || mag[0] == '0') {
        delete_line(c);
        return LineFate::deleted;
    }
    // The deviation-mode pass repairs no kind "S": check 3 deletes such a line.
    if (c.r_p() == 'S' && !c.r.variant.deviation) {
        l.put_text(c.t.L.R_P, "R");
        if (seek_header(c)) c.t.header.put_text(c.t.H.R_P, "R");
    }
    const std::string_view kto = l.text(c.t.L.KTO);
    if (!one_of(kto.empty() ? ' ' : kto[0], "ODPF") || !one_of(c.r_p(), "RPMK")) {
        delete_line(c);
        return LineFate::deleted;
    }
    if ((c.rd_begins("SD") || c.rd_begins("SL")) && c.s_z() == ' ') l.put_text(c.t.L.S_Z, "S");
    if (c.s_z() == 'S' && c.nb() != 'N' && c.nb() != 'B') {
        if (c.rd_begins("SD")) {
            l.put_text(c.t.L.NB, "B");
        } else {
            const bool gross = seek_type(c) && c.t.type.text(c.t.T.NB).substr(0, 1) == "B";
            l.put_text(c.t.L.NB, gross ? "B" : "N");
        }
    }
    const Ymd d = split_date(l.date(c.t.L.DATA));
    if (d.day == 0 || d.month == 0 || d.year == 0) {
        delete_line(c);
        return LineFate::deleted;
    }
    char mm_yy[8];
    std::snprintf(mm_yy, sizeof mm_yy, "%02d.%02d", d.month, d.year % 100);
    if (c.o.period_mm_yy != std::string_view(mm_yy, 5)) {
        delete_line(c);
        return LineFate::deleted;
    }
    return LineFate::go_on;
}

void J8_document_change(LineContext& c) {
    char buffer[16];
    const std::string_view key = document_key(c, buffer);
    if (key == c.r.last_document_key) {
        c.r.new_document = false;
        return;
    }
    c.r.new_document = true;
    c.r.last_document_key.assign(key);
    c.r.document_date = c.t.line.date(c.t.L.DATA);
    if (c.t.header.area().in_use()) (void)seek_header(c);
}

}  // namespace vq5::repair::recompute
