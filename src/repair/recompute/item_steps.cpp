// The walks over the items around the pass: the purchase prices the run starts from, the
// item resets, and TORVEL0.TXT's prices at the end.
#include "db/primitives/file_x.h"
#include "platform/runtime/text.h"
#include "repair/recompute/pass_tables.h"
#include "repair/recompute/run_steps.h"
#include "repair/recompute/run_walk.h"
#include "repair/recompute/vorta_pos.h"
#include "state/rounding.h"
#include "state/settings_store.h"
#include "ui/message_window.h"

namespace vq5::repair::recompute {

namespace {

constexpr std::string_view kTorvel0 = "TORVEL0.TXT";
constexpr double kVat23 = 1.23;

struct Items {
    WriteFault fault;
    table::Area& area;
    RecordFields rec;
    explicit Items(Session& s) : area(s.areas().area(kItemArea)), rec(area, fault) {}
};

// Every item's CENA0 from its last receipt price; an item without a VAT rate gets 23 % and
// its gross price, and goes to the item-change log.
bool torvel0_prices(Session& s, RunKind kind) {
    ui::OKNO_(s.console(), kTorvel0);
    Items it(s);
    const FieldRef REZERWA0 = it.rec.field("REZERWA0"), CENA0 = it.rec.field("CENA0"),
                   CENA_PZ = it.rec.field("CENA_PZ"), PODATEK0 = it.rec.field("PODATEK0"),
                   CENA = it.rec.field("CENA"), CENA2 = it.rec.field("CENA2"),
                   MAG = it.rec.field("MAG"), INDEKS = it.rec.field("INDEKS");
    bool logged = true;
    const bool walked = walk(s, it.area, it.fault, [&] {
        if (kind == RunKind::ordinary) it.rec.put_num(REZERWA0, 0);
        it.rec.put_num(CENA0, it.rec.num(CENA_PZ));
        if (PODATEK0 && it.rec.blank(PODATEK0)) {
            it.rec.put_text(PODATEK0, "23");
            it.rec.put_num(CENA2, state::plain_round(it.rec.num(CENA) * kVat23, 2));
            logged = VORTA_POS(s, it.rec.text(MAG), it.rec.text(INDEKS)) && logged;
        }
        return true;
    });
    if (!walked) return false;
    // From here on the installation runs in deviation mode, this run included.
    s.vars().set("J_ODCH", Value::text("T"));
    if (!state::save_settings(s).ok())
        ui::OKNO_(s.console(), "Blad zapisu parametr.mem", Value::number(3));
    if (!logged) ui::OKNO_(s.console(), "Blad zapisu VORTA\\AS_POS.DBF", Value::number(3));
    return true;
}

}  // namespace

bool initial_purchase_prices(Session& s, RunState& r, RunKind kind) {
    if (db::FILE_X(s, kTorvel0)) {
        if (!torvel0_prices(s, kind)) return false;
        r.J_ODCH = 'T';
        return true;
    }
    if (kind == RunKind::deviation || r.odch()) return true;
    Items it(s);
    const FieldRef REZERWA0 = it.rec.field("REZERWA0"), ILOSC = it.rec.field("ILOSC"),
                   CENA0 = it.rec.field("CENA0"), CENA_PZ = it.rec.field("CENA_PZ");
    return walk(s, it.area, it.fault, [&] {
        it.rec.put_num(REZERWA0, 0);
        if (it.rec.num(ILOSC) == 0 && it.rec.num(CENA0) == 0 && it.rec.num(CENA_PZ) > 0)
            it.rec.put_num(CENA0, it.rec.num(CENA_PZ));
        return true;
    }) && back_to_top(s, it.area, it.fault);
}

bool item_resets(Session& s, RunKind kind) {
    Items it(s);
    if (!it.area.in_use()) return true;
    const FieldRef REZERWA = it.rec.field("REZERWA"), REZERWA0 = it.rec.field("REZERWA0"),
                   MAG = it.rec.field("MAG"), INDEKS = it.rec.field("INDEKS"),
                   KOD13 = it.rec.field("KOD13"), OFERTA = it.rec.field("OFERTA"),
                   CENA_ZB = it.rec.field("CENA_ZB");
    // Codes lose their leading blanks, which moves items within the indexes: the walk goes in
    // record order, so that every item is met once.
    keep_fault(it.fault, it.area.set_order(0));
    const auto ltrimmed = [&](FieldRef f) {
        const std::string_view v = it.rec.text(f);
        if (!v.empty() && v[0] == ' ') it.rec.put_text(f, ltrim(v));
    };
    const bool walked = walk(s, it.area, it.fault, [&] {
        if (kind == RunKind::ordinary) {
            it.rec.put_num(REZERWA, 0);
            it.rec.put_num(REZERWA0, 0);
            ltrimmed(MAG);
            ltrimmed(INDEKS);
            ltrimmed(KOD13);
            it.rec.put_text(OFERTA, " ");
        }
        it.rec.put_num(CENA_ZB, 0);
        return true;
    });
    if (!walked) return false;
    keep_fault(it.fault, it.area.set_order(it.area.index_count() > 0 ? 1 : 0));
    return back_to_top(s, it.area, it.fault);
}

bool final_purchase_prices(Session& s) {
    if (!db::FILE_X(s, kTorvel0)) return true;
    ui::OKNO_(s.console(), kTorvel0);
    Items it(s);
    const FieldRef CENA0 = it.rec.field("CENA0"), CENA_PZ = it.rec.field("CENA_PZ");
    return walk(s, it.area, it.fault, [&] {
        it.rec.put_num(CENA0, it.rec.num(CENA_PZ));
        return true;
    }) && back_to_top(s, it.area, it.fault);
}

}  // namespace vq5::repair::recompute
