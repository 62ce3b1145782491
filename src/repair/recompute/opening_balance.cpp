// Some sites count their warehouse once a month and enter the count as the opening-balance
// document "BO ". Asked to, the run sets every item's stock to what that document says
// (lines of one date, or all of them), folding the counted price into the average.
#include "db/primitives/file_x.h"
#include "db/primitives/rec_lock.h"
#include "platform/console/entry_form.h"
#include "platform/runtime/text.h"
#include "repair/recompute/line_context.h"
#include "repair/recompute/price_rules.h"
#include "repair/recompute/run_steps.h"
#include "repair/recompute/run_walk.h"
#include "ui/message_window.h"

namespace vq5::repair::recompute {

namespace {

constexpr double kLockSeconds = 10;
constexpr std::string_view kOpening = "BO ";
constexpr std::string_view kDateLabel = "Data dowodu BO:";
constexpr int kLabelRow = 17;
constexpr int kLabelCol = 41;
constexpr int kTraceOpening = 500;

// The date of the last opening-balance line, walking back from the last line.
table::Status last_opening_date(table::Area& lines, Value& date) {
    date = Value::date(kEmptyDate);
    if (table::Status st = lines.go_bottom(); !st.ok()) return st;
    while (!lines.eof() && !lines.bof()) {
        if (lines.table().text("RD") == kOpening) {
            date = Value::date(lines.table().date("DATA"));
            return {};
        }
        if (table::Status st = lines.skip(-1); !st.ok()) return st;
    }
    return {};
}

Value ask_date(Session& s, Value proposed) {
    Console& c = s.console();
    c.clear(Rect{16, 31, 18, 71});
    c.say(kLabelRow, kLabelCol, kDateLabel);
    EntryForm form(c);
    form.add({kLabelRow, kLabelCol + static_cast<int>(kDateLabel.size()) + 1,
              Binding::to(proposed), "", {}});
    c.show_cursor(true);
    (void)form.read();  // Esc keeps the date shown, as Enter does
    c.show_cursor(false);
    return proposed;
}

}  // namespace

bool reconcile_to_opening_balance(Session& s, const SiteOptions& o, RunState& r) {
    if (!(o.zorido2 || db::FILE_X(s, "ZORIDO.TXT")) || r.type_filter == ",BO,ZB,") return true;
    PassTables t;
    bind_pass_tables(s.areas(), t);
    LineContext c{s, o, r, t};
    table::Area& lines = t.line.area();
    table::Area& items = t.item.area();
    if (!lines.in_use() || !items.in_use()) return true;
    keep_fault(t.fault, lines.seek(Value::text(std::string(kOpening))));
    if (t.fault.failed) return tell_fault(s, t.fault);
    if (!lines.found() || !ui::OKNO(s.console(), "Uzgodnic magazyn do BO ?", "")) return true;

    Value proposed;
    keep_fault(t.fault, last_opening_date(lines, proposed));
    if (t.fault.failed) return tell_fault(s, t.fault);
    const Value entered = ask_date(s, proposed);
    const JulianDay day = entered.is_date() ? entered.as_date() : kEmptyDate;

    const int before = s.areas().current_number();
    s.areas().select(kItemArea);  // the record locks are taken in the current area
    bool done = walk(s, items, t.fault, [&] {
        // An item another station holds keeps its stock.
        if (!db::REC_LOCK(s, kLockSeconds)) return true;
        t.item.put_num(t.I.ILOSC, 0);
        keep_fault(t.fault, items.table().unlock());
        return true;
    });
    if (done) {
        keep_fault(t.fault, lines.seek(Value::text(std::string(kOpening))));
        const bool any = lines.found();
        while (any && !t.fault.failed && !lines.eof() && c.rd_is(kOpening)) {
            if (day == kEmptyDate || t.line.date(t.L.DATA) == day) {
                if (seek_item(c, t.line.text(t.L.MAG), t.line.text(t.L.INDEKS)) &&
                    db::REC_LOCK(s, kLockSeconds)) {
                    const double stock = c.stock(), qty = c.qty();
                    if (stock >= 0 && qty >= 0 && !r.odch()) {
                        c.set_item_cena0(divide(stock * c.item_cena0() + qty * c.cena(),
                                                stock + qty),
                                         kTraceOpening);
                    }
                    t.item.put_num(t.I.ILOSC, stock + qty);
                    keep_fault(t.fault, items.table().unlock());
                }
            }
            if (!t.fault.failed) keep_fault(t.fault, lines.skip(1));
        }
        done = !t.fault.failed ? back_to_top(s, items, t.fault) : tell_fault(s, t.fault);
    }
    s.areas().select(before);
    return done;
}

}  // namespace vq5::repair::recompute
