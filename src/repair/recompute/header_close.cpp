// After the pass every header holds the totals of its lines. The close removes what no
// longer stands for a document: headers without a type, warehouse headers whose lines are
// all gone, and the second and later headers of one document.
#include "db/maintenance/partner_steps_import.h"
#include "repair/recompute/line_context.h"
#include "repair/recompute/run_steps.h"
#include "repair/recompute/run_walk.h"

namespace vq5::repair::recompute {

namespace {

constexpr int kLineKeyOrder = 1;  // type, number, line

struct HeaderClose {
    Session& s;
    WriteFault fault;
    table::Area& headers;
    table::Area& lines;
    RecordFields h;
    FieldRef RD, NRD, S_Z, SPZ, MAG, VAT, NETTO, KWOTA, KWOTA2;

    explicit HeaderClose(Session& session)
        : s(session),
          headers(session.areas().area(kHeaderArea)),
          lines(session.areas().area(kLineArea)),
          h(headers, fault) {
        RD = h.field("RD");
        NRD = h.field("NRD");
        S_Z = h.field("S_Z");
        SPZ = h.field("SPZ");
        MAG = h.field("MAG");
        VAT = h.field("VAT");
        NETTO = h.field("NETTO");
        KWOTA = h.field("KWOTA");
        KWOTA2 = h.field("KWOTA2");
    }

    std::string key() const { return std::string(h.text(RD)) + std::string(h.text(NRD)); }

    void remove() { keep_fault(fault, headers.set_deleted(true)); }

    void round_totals() {
        h.put_num(VAT, round2(h.num(VAT)));
        h.put_num(NETTO, round2(h.num(NETTO)));
        if (h.text(S_Z) == "S" && h.text(SPZ) == "G") {
            const double kwota2 = h.num(KWOTA2);
            h.put_num(KWOTA, h.num(NETTO) + h.num(VAT) - (kwota2 > 0 ? kwota2 : 0));
        }
    }

    bool has_lines(const std::string& k) {
        keep_fault(fault, lines.seek(Value::text(k)));
        return !fault.failed && lines.found();
    }

    // The header the area stands on; leaves the area on the next header to close.
    void close_one() {
        (void)db::RYSUNEK(s);  // always true: a picture only
        if (h.blank(RD)) {
            remove();
            keep_fault(fault, headers.skip(1));
            return;
        }
        round_totals();
        const std::string_view mag = h.text(MAG);
        const bool warehouse = !mag.empty() && mag[0] != ' ' && mag[0] != '0';
        if (!warehouse) {
            keep_fault(fault, headers.skip(1));
            return;
        }
        const std::string k = key();
        if (!has_lines(k)) {
            remove();
            keep_fault(fault, headers.skip(1));
            return;
        }
        keep_fault(fault, headers.skip(1));
        while (!fault.failed && !headers.eof() && key() == k) {
            remove();
            if (!fault.failed) keep_fault(fault, headers.skip(1));
        }
    }
};

}  // namespace

bool close_headers(Session& s) {
    HeaderClose c(s);
    if (!c.headers.in_use() || !c.lines.in_use()) return true;
    if (c.lines.index_count() >= kLineKeyOrder) keep_fault(c.fault, c.lines.set_order(kLineKeyOrder));
    if (c.headers.index_count() >= 1) keep_fault(c.fault, c.headers.set_order(1));
    if (!back_to_top(s, c.lines, c.fault) || !back_to_top(s, c.headers, c.fault)) return false;
    const int before = s.areas().current_number();
    s.areas().select(kHeaderArea);  // the progress display follows the current area
    while (!c.fault.failed && !c.headers.eof()) c.close_one();
    s.areas().select(before);
    return !c.fault.failed || tell_fault(s, c.fault);
}

}  // namespace vq5::repair::recompute
