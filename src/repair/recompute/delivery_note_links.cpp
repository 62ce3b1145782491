// A RUDAZI site invoices delivery notes: the invoice names them in its ODBIORCA ("WZ 12, 15").
// Before the pass each named note learns its invoice (R_RD, R_NRD), and then the notes that
// have one leave the month with their lines, so that their goods are not issued twice.
#include <cstdio>

#include "db/primitives/rec_lock.h"
#include "repair/recompute/pass_tables.h"
#include "repair/recompute/run_steps.h"
#include "repair/recompute/run_walk.h"

namespace vq5::repair::recompute {

namespace {

constexpr double kLockSeconds = 10;
constexpr unsigned char kShade = 0xB1;  // a mark some invoices carry before the note numbers
constexpr std::size_t kLastColumn = 50;
constexpr double kNoteNumbers = 1e8;  // "WZ " + STR(n, 8): a longer number names no note

struct Headers {
    WriteFault fault;
    table::Area& area;
    RecordFields rec;
    FieldRef RD, NRD, R_P, S_Z, ODBIORCA, R_RD, R_NRD;
    explicit Headers(Session& s) : area(s.areas().area(kHeaderArea)), rec(area, fault) {
        RD = rec.field("RD");
        NRD = rec.field("NRD");
        R_P = rec.field("R_P");
        S_Z = rec.field("S_Z");
        ODBIORCA = rec.field("ODBIORCA");
        R_RD = rec.field("R_RD");
        R_NRD = rec.field("R_NRD");
    }
    bool invoice() const { return rec.text(R_P) == "R" && rec.text(S_Z) == "S"; }
};

// The note "WZ " + number gets the invoice's type and number, under its record lock.
void link_note(Session& s, Headers& h, double number, const std::string& rd,
               const std::string& nrd) {
    if (number <= 0 || number >= kNoteNumbers) return;
    char key[16];
    std::snprintf(key, sizeof key, "WZ %8.0f", number);
    keep_fault(h.fault, h.area.seek(Value::text(key)));
    if (h.fault.failed || !h.area.found()) return;
    // A note another station holds keeps its link for the next run.
    if (!db::REC_LOCK(s, kLockSeconds)) return;
    h.rec.put_text(h.R_RD, rd);
    h.rec.put_text(h.R_NRD, nrd);
    keep_fault(h.fault, h.area.table().unlock());
}

// Reads the note numbers of the current invoice's ODBIORCA and links each note.
void link_notes_of_invoice(Session& s, Headers& h) {
    const std::string text(h.rec.text(h.ODBIORCA));
    const std::string rd(h.rec.text(h.RD)), nrd(h.rec.text(h.NRD));
    const std::uint32_t invoice = h.area.recno();
    const std::size_t first =
        !text.empty() && static_cast<unsigned char>(text[0]) == kShade ? 4 : 3;
    double run = 0;
    for (std::size_t i = first; i < kLastColumn && i < text.size() && !h.fault.failed; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            run = run * 10 + (c - '0');
        } else {
            link_note(s, h, run, rd, nrd);
            run = 0;
        }
    }
    link_note(s, h, run, rd, nrd);
    keep_fault(h.fault, h.area.go_to(invoice));
}

// Every line of the note the header area stands on, then the note itself, deleted.
void delete_note(Headers& h, table::Area& lines) {
    const std::string key = std::string(h.rec.text(h.RD)) + std::string(h.rec.text(h.NRD));
    keep_fault(h.fault, lines.seek(Value::text(key)));
    const bool any = lines.found();
    while (any && !h.fault.failed && !lines.eof() &&
           lines.table().text("RD") + lines.table().text("NRD") == key) {
        keep_fault(h.fault, lines.set_deleted(true));
        if (!h.fault.failed) keep_fault(h.fault, lines.skip(1));
    }
    if (!h.fault.failed) keep_fault(h.fault, h.area.set_deleted(true));
}

}  // namespace

bool link_delivery_notes(Session& s, const SiteOptions& o) {
    if (!o.rudazi1) return true;
    Headers h(s);
    table::Area& lines = s.areas().area(kLineArea);
    if (!h.area.in_use() || !lines.in_use() || !h.R_RD || !h.R_NRD) return true;
    const int before = s.areas().current_number();
    s.areas().select(kHeaderArea);  // the record locks are taken in the current area
    const bool linked =
        walk(s, h.area, h.fault, [&] {
            if (h.invoice()) {
                h.rec.put_text(h.R_RD, "");
                h.rec.put_text(h.R_NRD, "");
            }
            return true;
        }) &&
        walk(s, h.area, h.fault, [&] {
            if (h.invoice() && h.rec.text(h.ODBIORCA).find("WZ ") != std::string_view::npos)
                link_notes_of_invoice(s, h);
            return true;
        }) &&
        walk(s, h.area, h.fault, [&] {
            if (h.rec.text(h.RD) == "WZ " && !h.rec.blank(h.R_RD)) delete_note(h, lines);
            return true;
        }) &&
        back_to_top(s, h.area, h.fault) && back_to_top(s, lines, h.fault);
    s.areas().select(before);
    return linked;
}

}  // namespace vq5::repair::recompute
