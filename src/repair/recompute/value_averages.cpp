// After the pass an item's average purchase price can be read off its value totals: what it
// opened with, plus what came in, less what went out, over what is left. Sites whose prices
// are kept another way skip this.
#include "db/primitives/file_x.h"
#include "platform/runtime/text.h"
#include "repair/recompute/line_context.h"
#include "repair/recompute/run_steps.h"
#include "repair/recompute/run_walk.h"

namespace vq5::repair::recompute {

namespace {

bool skipped(Session& s, const SiteOptions& o, const RunState& r) {
    return (r.J_ZLE_UZGO == 'R' || o.dreno2 || o.varuviza2 || r.odch()) &&
           !db::FILE_X(s, "UZGODNIJ.TXT");
}

bool runs(Session& s, const SiteOptions& o, const RunState& r, const RecordFields& item) {
    if (!item.field("B_P_W") || !item.field("B_R_W") || !item.field("OFERTA")) return false;
    if (r.odch()) return false;
    if (o.zazider2 && !db::FILE_X(s, "ZAZIDER.000")) return false;
    return !o.torvel && !o.uzgodnij_off && !o.popraw_zb && !db::FILE_X(s, "JAJA.TXT");
}

}  // namespace

bool average_from_values(Session& s, const SiteOptions& o, const RunState& r) {
    table::Area& items = s.areas().area(kItemArea);
    WriteFault fault;
    if (!back_to_top(s, items, fault)) return false;
    RecordFields item(items, fault);
    if (skipped(s, o, r) || !runs(s, o, r, item)) return true;
    const FieldRef OFERTA = item.field("OFERTA"), ILOSC = item.field("ILOSC"),
                   B_BO_W = item.field("B_BO_W"), B_P_W = item.field("B_P_W"),
                   B_R_W = item.field("B_R_W"), CENA0 = item.field("CENA0"),
                   MAG = item.field("MAG");
    return walk(s, items, fault, [&] {
        item.put_text(OFERTA, " ");
        const double qty = item.num(ILOSC);
        if (qty > 0) {
            const double c =
                round4(divide(item.num(B_BO_W) + item.num(B_P_W) - item.num(B_R_W), qty));
            if (c >= 0) {
                item.put_num(CENA0, c);
                item.put_text(OFERTA, ".");
            }
        }
        const std::string_view mag = item.text(MAG);
        if (without_purchase_prices(o, mag.empty() ? ' ' : mag[0], r.rezi_dozo_mode))
            item.put_num(CENA0, 0);
        return true;
    }) && back_to_top(s, items, fault);
}

}  // namespace vq5::repair::recompute
