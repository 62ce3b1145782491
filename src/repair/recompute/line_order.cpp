// The order the per-line pass walks the month's lines in. Record order by default; the
// receipt-first order (J_ZLE_UZGO "T") puts the receipts before every issue so that no issue
// meets a stock that its receipt has not reached yet, through the temporary index dow4; "K"
// walks by date, warehouse and item; some sites walk document by document.
#include "db/primitives/file_x.h"
#include "platform/fs/file_ops.h"
#include "repair/recompute/pass_tables.h"
#include "repair/recompute/run_steps.h"
#include "repair/recompute/run_walk.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::repair::recompute {

namespace {

constexpr int kDateOrder = 3;      // date, warehouse, item
constexpr int kDocumentOrder = 2;  // date, kind, type, number, line
constexpr std::string_view kReceiptsFirst =
    "IIF((r_p=\"P\" .OR. r_p+s_z=\"KZ\") .AND. ilosc>0,\"A\",\"B\")"
    "+DTOS(data)+rd+nrd+lp+STR(RECNO(),8)";
// REZI-DOZO: every receipt first, then the negative issues, then the rest.
constexpr std::string_view kReceiptsFirstReziDozo =
    "IIF((r_p=\"P\" .OR. r_p+s_z=\"KZ\"),\"A\",IIF(ilosc<0,\"B\",\"C\"))"
    "+DTOS(data)+rd+nrd+lp+STR(RECNO(),8)";
// The deviation-mode run: every receipt first, whatever its sign.
constexpr std::string_view kReceiptsFirstDeviation =
    "IIF(r_p=\"P\" .OR. r_p+s_z=\"KZ\",\"A\",\"B\")+DTOS(data)+rd+nrd+lp+STR(RECNO(),8)";

void say(Session& s, const std::string& text) {
    ui::OKNO_(s.console(), text, Value::text(""));
}

// Builds HH\dow4 anew and makes it the controlling index after the lines' own indexes.
table::Status build_receipts_first(Session& s, table::Area& lines, const std::string& hh,
                                   std::string_view key) {
    const std::string name = hh + "\\dow4.ntx";
    // An index of an earlier run is built anew; one that cannot be deleted fails the build.
    (void)fs::delete_file(s.paths(), name);
    const fs::Result<std::string> path = s.paths().resolve(name);
    if (!path.ok())
        return table::make_fault(table::Fault::bad_request, name, "cannot be named");
    if (table::Status st = lines.create_indexes({{path.value(), std::string(key)}}); !st.ok())
        return st;
    if (table::Status st = lines.open_index(path.value()); !st.ok()) return st;
    return lines.set_order(lines.index_count());
}

void set_ordering_mode(Session& s, RunState& r, char mode) {
    r.J_ZLE_UZGO = mode;
    s.vars().set("J_ZLE_UZGO", Value::text(std::string(1, mode)));
}

}  // namespace

bool choose_line_order(Session& s, const SiteOptions& o, RunState& r, RunKind kind,
                       Value& remembered) {
    table::Area& lines = s.areas().area(kLineArea);
    table::Area& items = s.areas().area(kItemArea);
    WriteFault fault;
    if (!back_to_top(s, items, fault)) return false;
    say(s, "Sprawdzam plik " + o.HH + "\\dowod.dbf");
    if (!lines.in_use()) return true;
    keep_fault(fault, lines.set_order(0));
    if (kind == RunKind::ordinary && !clear_averaged_marks(s)) return false;

    remembered = s.vars().exists("J_ZLE_UZGO") ? s.vars().get("J_ZLE_UZGO") : Value::text("");
    if (kind == RunKind::ordinary) {
        if (r.type_filter == ",BO,ZB," && !o.moldren1 && !r.pass_selector)
            set_ordering_mode(s, r, 'T');
        if (r.type_filter == ",ZB,BO,") set_ordering_mode(s, r, r.pass_selector ? 'T' : 'N');
    }

    if (r.J_ZLE_UZGO == 'T') {
        say(s, "Indeksuje plik " + o.HH + "\\dow.dbf");
        std::string_view key = kReceiptsFirst;
        if (kind == RunKind::deviation) {
            key = kReceiptsFirstDeviation;
        } else if (o.rezi_dozo) {
            key = kReceiptsFirstReziDozo;
            r.rezi_dozo_mode = true;
        }
        keep_fault(fault, build_receipts_first(s, lines, o.HH, key));
        say(s, "Uzgadniam - prosze czekac ... ");
    } else if (r.J_ZLE_UZGO == 'K') {
        ui::OKNO_(s.console(), "Indeksuje plik " + o.HH + "\\dow.dbf");
        keep_fault(fault, lines.set_order(kDateOrder));
        ui::OKNO_(s.console(), "Uzgadniam - prosze czekac ... ");
    } else {
        r.document_order = kind == RunKind::ordinary && (o.zazider3 || o.korekta_kor);
        keep_fault(fault, lines.set_order(r.document_order ? kDocumentOrder : 0));
    }
    if (fault.failed) return tell_fault(s, fault);
    if (!back_to_top(s, lines, fault)) return false;

    r.zmieniac = true;
    r.last_document_key = "xxxxxxxxx";
    r.new_document = true;
    say(s, "Uzgadniam stany magazynowe");
    if (o.torvel || o.popraw_zb) keep_fault(fault, lines.set_order(0));
    return back_to_top(s, lines, fault);
}

bool clear_averaged_marks(Session& s) {
    table::Area& lines = s.areas().area(kLineArea);
    WriteFault fault;
    RecordFields line(lines, fault);
    const FieldRef UPUST0 = line.field("UPUST0");
    return walk(s, lines, fault, [&] {
        line.put_num(UPUST0, 0);
        return true;
    }) && back_to_top(s, lines, fault);
}

}  // namespace vq5::repair::recompute
