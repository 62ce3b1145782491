#include "repair/recompute/recompute_task.h"

#include <string>
#include <vector>

#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/retry_wait.h"
#include "db/primitives/step_support.h"
#include "platform/runtime/text.h"
#include "repair/recompute/korekta_as.h"
#include "repair/recompute/pass_tables.h"
#include "repair/recompute/run_walk.h"
#include "state/rounding.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::repair::recompute {

namespace {

constexpr double kRetryStep = 1;

struct MonthTable {
    int area;
    const char* name;
};
constexpr MonthTable kRewritten[] = {{kItemArea, "as"}, {kLineArea, "dow"}, {kHeaderArea, "dowod"}};

// The area's index files opened again, now alone as their table is: while the run lasts
// nobody else can open them, so the engine reads and changes them without a lock for each
// operation. The order chosen stays.
table::Status indexes_alone(table::Area& area) {
    std::vector<std::string> paths;
    for (int i = 1; i <= area.index_count(); ++i) paths.push_back(area.index_path(i));
    const int order = area.order();
    area.clear_indexes();
    for (const std::string& path : paths) {
        if (table::Status s = area.open_index(path); !s.ok()) return s;
    }
    return area.set_order(order);
}

// The month's items, lines and headers taken alone in their work areas (aliases, indexes and
// relations as the start-up left them): a recomputation rewrites them all, and a station that
// posts meanwhile would be counted half. False after "Plik <name> niedostepny" naming the
// table another station still holds (or that is not open); nothing is written then.
bool take_month_alone(Session& s, const std::string& hh) {
    for (const MonthTable& m : kRewritten) {
        table::Area& area = s.areas().area(m.area);
        const std::string name = hh + "\\" + m.name;
        if (!area.in_use()) return db::say_unavailable(s, name);
        db::RetryLoop retry(s.console(), db::kStepAttempts - 1, kRetryStep);
        table::Status taken = area.table().take_alone();
        while (!taken.ok() && taken.error().kind == table::Fault::in_use && retry.more()) {
            retry.pause();
            taken = area.table().take_alone();
        }
        if (!taken.ok() || !indexes_alone(area).ok()) return db::say_unavailable(s, name);
    }
    return true;
}

// Zero opening: the opening balance reads 0 at three decimals, or a deviation-mode site
// starts its year.
bool zero_opening(double b_bo_i, bool odch, const std::string& hh) {
    return state::plain_round(b_bo_i, 3) == 0 || (odch && hh.size() >= 5 && hh.substr(3, 2) == "01");
}

bool reset_items(Session& s, bool odch, const std::string& hh) {
    table::Area& items = s.areas().area(kItemArea);
    if (!items.in_use()) return true;
    WriteFault fault;
    RecordFields it(items, fault);
    const FieldRef B_BO_I = it.field("B_BO_I"), B_BO_W = it.field("B_BO_W"),
                   CENA0 = it.field("CENA0"), CENA_01 = it.field("CENA_01"),
                   ILOSC = it.field("ILOSC"), NAZWA = it.field("NAZWA"),
                   B_R_I_SD = it.field("B_R_I_SD");
    const FieldRef totals[] = {it.field("B_P_I"), it.field("B_P_W"), it.field("B_R_I"),
                               it.field("B_R_W")};
    // NAZWA may move items within a name index: record order meets each once.
    const int order = items.order();
    keep_fault(fault, items.set_order(0));
    const bool walked = walk(s, items, fault, [&] {
        const double opening = it.num(B_BO_I);
        const double cena0 = zero_opening(opening, odch, hh) ? it.num(CENA0) : it.num(CENA_01);
        it.put_num(CENA0, cena0);
        it.put_num(B_BO_W, opening * cena0);
        for (FieldRef f : totals) it.put_num(f, 0);
        it.put_num(ILOSC, opening);
        it.put_text(NAZWA, upper_az(it.text(NAZWA)));
        it.put_num(B_R_I_SD, 0);
        return true;
    });
    keep_fault(fault, items.set_order(order));
    return walked && back_to_top(s, items, fault);
}

bool reset_headers(Session& s) {
    table::Area& headers = s.areas().area(kHeaderArea);
    if (!headers.in_use()) return true;
    WriteFault fault;
    RecordFields h(headers, fault);
    const FieldRef totals[] = {h.field("WARTOSC0"), h.field("NETTO"), h.field("VAT"),
                               h.field("OPA")};
    return walk(s, headers, fault, [&] {
        for (FieldRef f : totals) h.put_num(f, 0);
        return true;
    }) && back_to_top(s, headers, fault);
}

}  // namespace

bool reset_before_recomputation(Session& s) {
    if (db::FILE_X(s, "tylko.fan")) return true;
    const std::string hh = state::text_of(s.vars(), "HH");
    const bool odch = begins_with(state::text_of(s.vars(), "J_ODCH"), "T");
    return reset_items(s, odch, hh) && reset_headers(s);
}

bool recomputation_task(Session& s, bool deviation) {
    const std::string hh = state::text_of(s.vars(), "HH");
    if (!take_month_alone(s, hh) || !reset_before_recomputation(s)) return false;
    const auto run = [&](RunArguments a) {
        return deviation ? KOREKTA_AS2(s, a) : KOREKTA_AS(s, a);
    };
    // The calls the maintenance run's recomputation step makes: with one of these markers the
    // lines the filter names are posted in a second run after all others.
    std::string filter;
    if (db::FILE_X(s, "BO_ZB.KOR")) {
        filter = ",BO,ZB,";
    } else if (db::FILE_X(s, "ZB_BO.GAL")) {
        filter = ",ZB,BO,";
    } else if (db::FILE_X(s, "VARUVIZA.TXT")) {
        filter = "WZ ";
    } else if (begins_with(state::text_of(s.vars(), "J_ODCH"), "T")) {
        filter = ",BO,ZB,";
    }
    bool done;
    if (filter.empty()) {
        done = run({});
    } else {
        done = run({filter, true, true});
        done = done && run({filter, false, true});
    }
    if (!done) ui::OKNO_(s.console(), "REORGANIZACJA NIEUDANA", Value::text(""));
    return done;
}

}  // namespace vq5::repair::recompute
