// The items carried over from the month before (as_.dbf in the month folder) bring their
// master data into the month's items before the pass: an item the month lacks is created,
// and each field is taken by the rule of its row below. The table is deleted afterwards.
#include <algorithm>
#include <vector>

#include "db/maintenance/partner_steps_import.h"
#include "db/primitives/file_x.h"
#include "db/primitives/step_support.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "repair/recompute/pass_tables.h"
#include "repair/recompute/run_steps.h"
#include "repair/recompute/run_walk.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::repair::recompute {

namespace {

constexpr int kCarriedArea = 22;
constexpr std::string_view kCarriedAlias = "as_";
constexpr int kOpenAttempts = 5;

// When a field of the carried item is taken.
enum class Take {
    always,       // the field is in both tables
    not_empty,    // and the carried value is not empty
    new_text,     // not empty and differs from the item's
    not_zero,     // a number other than 0
    positive,     // a number above 0
    sww,          // a classification code, not a letter-first code of another kind
    later_receipt // the carried last receipt is later (or one of the two dates is empty)
};

// Rows whose fields are taken only under a condition of the installation.
enum class Gate {
    none,
    varuviza_ordinary,  // the company VARUVIZA keeps its carried average (ordinary run only)
    receipt_price,      // both tables keep the last receipt price and its date
    batches_2,          // the item has ILOSC_WYD2 and the carried table PARTIA2
    batches_4,          // the item has ILOSC_WYD4 and the carried table PARTIA4
    price_levels,       // J_POZIOM above 1
    ordinary,           // the ordinary run only
    losses,             // both tables have UBYTEK (ordinary run only)
    last_receipt,       // not in SD mode (but at WIRAS), both keep the last receipt price
};

struct Row {
    std::vector<std::string_view> fields;
    Take take;
    Gate gate = Gate::none;
};

// The merge table; the last-receipt row comes last, as it may take CENA_PZ once more.
const std::vector<Row>& merge_rows() {
    static const std::vector<Row> rows = {
        {{"CENA0"}, Take::always, Gate::varuviza_ordinary},
        {{"CENA_PZ"}, Take::later_receipt, Gate::receipt_price},
        {{"PARTIA", "ILOSC_P", "ILOSC_WYD", "TPS_P", "PARTIA2", "ILOSC_P2", "ILOSC_WYD2",
          "TPS_P2"},
         Take::always,
         Gate::batches_2},
        {{"PARTIA3", "ILOSC_P3", "ILOSC_WYD3", "TPS_P3", "PARTIA4", "ILOSC_P4", "ILOSC_WYD4",
          "TPS_P4"},
         Take::always,
         Gate::batches_4},
        {{"TPS", "PARTIA_X", "PARTIA_XL", "TPSS", "CENA_UZ", "KIER", "PROWIZJA"}, Take::always},
        {{"ODB"}, Take::not_empty},
        {{"NAZWA", "PODATEK0"}, Take::new_text},
        {{"CENA", "CENA2"}, Take::not_zero},
        {{"ILOSC_1", "CENA_1", "ILOSC_2", "CENA_2"}, Take::always},
        {{"OP"}, Take::always},
        {{"JM", "ATEST"}, Take::not_empty},
        {{"NAZWA1", "NEW_INDEKS", "MAG1", "INDEKS1"}, Take::always},
        {{"TOW_GRAM", "TOW_TARA", "CENA3"}, Take::positive},
        {{"TOW_JM", "PRODUCENT", "DOST", "KRAJ", "NR_SERII", "NRPARTII", "PKWIU", "T_W_O_K",
          "PODGRUPA", "GR_TOW", "KOD13", "KOD13DISP", "HEKTO", "REFUN", "KOD_CN", "KRAJ_POCH",
          "WAR_OPAL", "STA_AKCY", "SUR", "DATA", "DATA_BO", "DATA_ZB", "DATA_INI"},
         Take::not_empty},
        {{"OPA_MAG1", "OPA_ILO1", "OPA_MAG2", "OPA_ILO2", "OPA_MAG3", "OPA_ILO3"}, Take::always},
        {{"SWW"}, Take::sww},
        {{"CENAM", "CENA2M"}, Take::always, Gate::price_levels},
        {{"TEZ", "UPUST0", "WALUTA", "WAGA", "WAGA_OPA", "PMIN", "PMAX", "PZAM", "RABAT_SD"},
         Take::always},
        {{"UBYTEK_MIN"}, Take::always, Gate::ordinary},
        {{"UBYTEK", "UBYTEK_D1", "UBYTEK_D2"}, Take::always, Gate::losses},
        {{"CENA_PZ", "DATA_PZ", "S_Z_PZ", "RD_PZ", "NRD_PZ", "TEZ_PZ", "ILOSC_PZ", "DATA_SD",
          "ILOSC_SD", "KIER_WO", "KOMU_WO", "DATA_WO", "RD_WO", "NRD_WO", "ILOSC_WO"},
         Take::later_receipt,
         Gate::last_receipt},
    };
    return rows;
}

// One field taken from the carried item: its positions in both tables and its rule.
struct Copy {
    int from = -1;
    int to = -1;
    Take take = Take::always;
};

bool empty_value(const Value& v) {
    if (v.is_number()) return v.as_number() == 0;
    if (v.is_date()) return v.as_date() == kEmptyDate;
    if (v.is_logical()) return !v.as_logical();
    return !v.is_text() || is_blank(v.as_text());
}

class Merge {
  public:
    Merge(Session& s, const SiteOptions& o, const RunState& r, RunKind kind)
        : items_(s.areas().area(kItemArea)), carried_(s.areas().area(kCarriedArea)) {
        const bool wiras = contains(upper_az(db::company_text(s, "NODB")), "WIRAS");
        const auto open_gate = [&](Gate g) {
            switch (g) {
                case Gate::none:
                    return true;
                case Gate::varuviza_ordinary:
                    return o.varuviza1 && kind == RunKind::ordinary;
                case Gate::receipt_price:
                    return both("CENA_PZ") && both("DATA_PZ");
                case Gate::batches_2:
                    return item_has("ILOSC_WYD2") && carried_has("PARTIA2");
                case Gate::batches_4:
                    return item_has("ILOSC_WYD4") && carried_has("PARTIA4");
                case Gate::price_levels:
                    return state::number_of(s.vars(), "J_POZIOM") > 1;
                case Gate::ordinary:
                    return kind == RunKind::ordinary;
                case Gate::losses:
                    return kind == RunKind::ordinary && both("UBYTEK");
                case Gate::last_receipt:
                    return (!r.sd_mode || wiras) && both("CENA_PZ") && both("DATA_PZ");
            }
            return false;
        };
        for (const Row& row : merge_rows()) {
            if (!open_gate(row.gate)) continue;
            for (std::string_view f : row.fields) {
                const auto from = carried_.table().field_index(f);
                const auto to = items_.table().field_index(f);
                // A field the two layouts keep as different kinds is left as the item has it.
                if (!from || !to || carried_.table().field(*from).type !=
                                        items_.table().field(*to).type)
                    continue;
                copies_.push_back({*from, *to, row.take});
            }
        }
        if (const auto oferta = items_.table().field_index("OFERTA")) oferta_ = *oferta;
        if (both("DATA_PZ")) {
            carried_date_ = *carried_.table().field_index("DATA_PZ");
            item_date_ = *items_.table().field_index("DATA_PZ");
        }
    }

    // The carried record the area stands on, into its item.
    table::Status take_record() {
        const table::Table& from = carried_.table();
        const std::string mag = from.text("MAG").substr(0, 1);
        const std::string indeks = from.text("INDEKS");
        if (mag == " " || mag == "0" || mag.empty() || is_blank(indeks)) return {};
        const std::string key = mag + indeks;
        if (table::Status st = find_or_create(key, mag, indeks); !st.ok()) return st;
        const bool later = later_receipt();
        for (const Copy& c : copies_) {
            const Value v = from.get(c.from);
            if (!taken(c, v, later)) continue;
            if (table::Status st = items_.set(c.to, v); !st.ok()) return st;
        }
        if (oferta_ >= 0) return items_.set(oferta_, Value::text("X"));
        return {};
    }

  private:
    bool item_has(std::string_view f) const { return items_.table().field_index(f).has_value(); }
    bool carried_has(std::string_view f) const {
        return carried_.table().field_index(f).has_value();
    }
    bool both(std::string_view f) const { return item_has(f) && carried_has(f); }

    table::Status find_or_create(const std::string& key, const std::string& mag,
                                 const std::string& indeks) {
        if (table::Status st = items_.seek(Value::text(key)); !st.ok()) return st;
        if (items_.found()) return {};
        if (table::Status st = items_.go_top(); !st.ok()) return st;
        if (table::Status st = items_.seek(Value::text(key)); !st.ok()) return st;
        if (items_.found()) return {};
        if (table::Status st = items_.append_blank(); !st.ok()) return st;
        if (table::Status st = items_.set("MAG", Value::text(mag)); !st.ok()) return st;
        return items_.set("INDEKS", Value::text(indeks));
    }

    bool later_receipt() const {
        if (carried_date_ < 0) return false;
        const Value c = carried_.table().get(carried_date_);
        const Value i = items_.table().get(item_date_);
        const JulianDay cd = c.is_date() ? c.as_date() : kEmptyDate;
        const JulianDay id = i.is_date() ? i.as_date() : kEmptyDate;
        return cd == kEmptyDate || id == kEmptyDate || cd > id;
    }

    bool taken(const Copy& c, const Value& v, bool later) const {
        switch (c.take) {
            case Take::always:
                return true;
            case Take::not_empty:
                return !empty_value(v);
            case Take::new_text:
                return !empty_value(v) && !(items_.table().get(c.to) == v);
            case Take::not_zero:
                return v.is_number() && v.as_number() != 0;
            case Take::positive:
                return v.is_number() && v.as_number() > 0;
            case Take::sww: {
                if (empty_value(v) || !v.is_text()) return false;
                const char first = v.as_text()[0];
                return !(first >= 'A' && first <= 'Z');
            }
            case Take::later_receipt:
                return later;
        }
        return false;
    }

    table::Area& items_;
    table::Area& carried_;
    std::vector<Copy> copies_;
    int oferta_ = -1;
    int carried_date_ = -1;
    int item_date_ = -1;
};

}  // namespace

bool merge_carried_items(Session& s, const SiteOptions& o, const RunState& r, RunKind kind) {
    const std::string carried = o.HH + "\\as_";
    ui::OKNO_(s.console(), "Sprawdzam plik " + o.HH + "\\as.dbf", Value::text(""));
    if (!db::FILE_X(s, carried + ".dbf") || !s.areas().area(kItemArea).in_use()) return true;
    table::WorkAreas& areas = s.areas();
    const int before = areas.current_number();
    // A carried table another station still holds waits for the next run.
    if (!db::open_table(s, carried, kCarriedAlias,
                        {kCarriedArea, true, kOpenAttempts, false})) {
        areas.select(before);
        return true;
    }
    table::Area& from = areas.area(kCarriedArea);
    WriteFault fault;
    keep_fault(fault, from.set_order(0));
    Merge merge(s, o, r, kind);
    const bool merged = walk(s, from, fault, [&] {
        (void)db::RYSUNEK(s);  // always true: a picture only
        keep_fault(fault, merge.take_record());
        return true;
    });
    (void)areas.close(kCarriedArea);  // read only; its end is the delete below
    areas.select(before);
    if (!merged) return false;
    // Deleted so that the next run does not merge it again; one that stays is merged once more,
    // which takes the same values.
    (void)fs::delete_file(s.paths(), carried + ".dbf");
    (void)fs::delete_file(s.paths(), carried + ".ntx");
    return true;
}

}  // namespace vq5::repair::recompute
