// Step J9: the line's item, sought through SKOK so that a damaged index page costs the one
// line, not the run; a missing item is created from the line.
#include <cstdio>
#include <cstring>

#include "platform/console/key_codes.h"
#include "repair/recompute/line_pass.h"
#include "repair/recompute/price_rules.h"
#include "repair/recompute/skok.h"

namespace vq5::repair::recompute {

namespace {

constexpr double kShortPause = 0.5;
constexpr int kShortPauses = 3;
constexpr double kLongPause = 1;

// "<recno:6> <MAG> <INDEKS>        PROBLEM" and the console line ended.
void problem_line(LineContext& c, std::string_view word) {
    char text[64];
    const std::string_view mag = c.t.line.text(c.t.L.MAG), indeks = c.t.line.text(c.t.L.INDEKS);
    const int n = std::snprintf(text, sizeof text, "%6u %.*s %.*s        %.*s",
                                static_cast<unsigned>(c.t.item.area().recno()),
                                static_cast<int>(mag.size()), mag.data(),
                                static_cast<int>(indeks.size()), indeks.data(),
                                static_cast<int>(word.size()), word.data());
    LineOutput& out = c.s.console().output();
    out.text(std::string_view(text, std::min<std::size_t>(static_cast<std::size_t>(n),
                                                          sizeof text - 1)));
    out.new_line();
}

// A pause that a key cuts short; true when a key came.
bool pause(LineContext& c, double seconds) {
    return c.s.console().wait_key_for(seconds) != key::kNone;
}

}  // namespace

LineFate J9_item(LineContext& c) {
    table::Area& as = c.t.item.area();
    char key[16];
    const std::string_view mag = c.t.line.text(c.t.L.MAG), indeks = c.t.line.text(c.t.L.INDEKS);
    const std::size_t n = std::min<std::size_t>(indeks.size(), sizeof key - 1);
    key[0] = mag.empty() ? ' ' : mag[0];
    std::memcpy(key + 1, indeks.data(), n);
    const std::string_view item_key(key, n + 1);
    if (!skok(c.s, as, item_key)) {
        problem_line(c, "PROBLEM");
        for (int i = 0; i < kShortPauses; ++i) {
            if (pause(c, kShortPause)) break;
        }
        if (!skok(c.s, as, item_key)) {
            problem_line(c, "PROBLEM !!!");
            (void)pause(c, kLongPause);
            return LineFate::skipped;
        }
    }
    if (!as.found()) {
        if (as.go_top().ok()) (void)seek_item(c, mag, indeks);
        if (!as.found()) append_item_from_line(c);
    }
    RecordFields& item = c.t.item;
    if (c.t.I.SUR && item.blank(c.t.I.SUR)) item.put_text(c.t.I.SUR, item.text(c.t.I.INDEKS));
    if (c.r.J_ZLE_UZGO == 'K' && c.t.I.OFERTA && c.kind('K', 'Z')) {
        item.put_text(c.t.I.OFERTA, "K");
    }
    return LineFate::go_on;
}

}  // namespace vq5::repair::recompute
