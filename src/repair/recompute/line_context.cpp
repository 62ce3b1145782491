/*
 * Implements the numeric helpers the price rules use (weighted average, rounding to 2 or 4 places,
 * the VAT rate read from a rate code) and the LineContext members that need more than one line.
 * Every write of an item's CENA0 through set_item_cena0 is followed by trace. In the
 * deviation-mode variant trace hands over to view (IS_VIEW); otherwise it prints one line of the
 * current line's and item's fields. The last text printed is kept in the run state, so a change
 * that leaves the same picture prints nothing new.
 */
#include "repair/recompute/line_context.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "repair/recompute/is_view.h"
#include "state/rounding.h"

namespace vq5::repair::recompute {

double avg(double q1, double c1, double q2, double c2) {
    // Example: 10 at 2 and 30 at 4 give (20 + 120) / 40 = 3.5.
    return divide(q1 * c1 + q2 * c2, q1 + q2);
}

double round2(double x) {
    return state::NEWROUND(x, 2);
}

double round4(double x) {
    return state::NEWROUND(x, 4);
}

double vat_rate(std::string_view code) {
    // Only the first 8 characters count, with trailing blanks dropped and leading blanks skipped
    // after that; an all-blank code rates 0.
    const std::string_view kept = rtrimmed(code.substr(0, std::min<std::size_t>(code.size(), 8)));
    std::size_t start = kept.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0;
    const std::string_view t = kept.substr(start);
    if (t == "ZW" || t == "NP") return 0;
    // The system's VAL: the leading number of the text, 0 when there is none.
    double value = 0;
    double scale = 0;
    // Example: "7.5%" reads 7, then the point sets scale 0.1, the 5 adds 0.5, and the % ends the
    // loop, giving 7.5; a second point also ends it, because scale is no longer 0.
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else if (c == '.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return value;
}

void LineContext::set_item_cena0(double v, int point) {
    t.item.put_num(t.I.CENA0, v);
    trace(point);
}

bool LineContext::foreign_header() const {
    // A header table without KURS, or an area not standing on a header record, counts as home
    // currency.
    if (!t.H.KURS || !t.header.on_record()) return false;
    const double kurs = t.header.num(t.H.KURS);
    return kurs > 0 && kurs != 1;
}

double LineContext::home_price() const {
    // Example: CENA 2.5 at KURS 4.1234 gives 10.3085.
    if (o.rezi_dozo) return cena();
    return round4(cena() * t.header.num(t.H.KURS));
}

void LineContext::view(int point) {
    const bool on_item = t.item.on_record();
    const RecordFields& where = on_item ? t.item : t.line;
    const FieldRef mag = on_item ? t.I.MAG : t.L.MAG;
    const FieldRef indeks = on_item ? t.I.INDEKS : t.L.INDEKS;
    // The record number reads 0 while the item area is not open.
    const table::Area& as = t.item.area();
    (void)IS_VIEW(s, r.JEST_VIEW,  // always true: a trace only
                  {point, kItemArea, as.in_use() ? as.recno() : 0, where.text(mag),
                   where.text(indeks), item_cena0(), rd(), t.line.text(t.L.NRD)});
}

void LineContext::trace(int point) {
    // The deviation-mode pass traces only through IS_VIEW; the ordinary line prints only when
    // JEST_AAA is set.
    if (r.variant.deviation) {
        view(point);
        return;
    }
    if (!r.JEST_AAA) return;
    // "| " RD NRD ", " MAG " " INDEKS ", dow_ilosc:" ... with numbers as STR(x, 11, 4).
    char text[320];
    const auto sv = [](std::string_view v) { return static_cast<int>(v.size()); };
    const std::string_view rd = t.line.text(t.L.RD), nrd = t.line.text(t.L.NRD),
                           mag = t.line.text(t.L.MAG), indeks = t.line.text(t.L.INDEKS),
                           imag = t.item.text(t.I.MAG), iindeks = t.item.text(t.I.INDEKS);
    const int n = std::snprintf(
        text, sizeof text,
        "| %.*s%.*s, %.*s %.*s, dow_ilosc:%11.4f, dow_cena0:%11.4f, dow_cena:%11.4f| %.*s %.*s "
        ",as_ilosc:%11.4f, as_cena0:%11.4f",
        sv(rd), rd.data(), sv(nrd), nrd.data(), sv(mag), mag.data(), sv(indeks), indeks.data(),
        qty(), cena0(), cena(), sv(imag), imag.data(), sv(iindeks), iindeks.data(), stock(),
        item_cena0());
    if (n < 0) return;
    // snprintf returns the length the text would have had, so a longer text is cut to the 319
    // characters the buffer holds.
    const std::string_view line(text, std::min<std::size_t>(static_cast<std::size_t>(n),
                                                           sizeof text - 1));
    // An unchanged text is not printed again.
    if (line == r.last_trace) return;
    r.last_trace.assign(line);
    char head[8];
    // Example: point 3120 prints "3120" and point 1 prints "   1"; the modulo keeps larger points
    // to four digits.
    std::snprintf(head, sizeof head, "%4d", point % 10000);
    LineOutput& out = s.console().output();
    out.line(head);
    out.text(line);
}

}  // namespace vq5::repair::recompute
