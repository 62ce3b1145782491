// The start of a run: its modes from the marker files, and the messages that tell the
// station which recomputation runs.
#include "db/primitives/file_x.h"
#include "platform/fs/file_ops.h"
#include "repair/recompute/pass_tables.h"
#include "repair/recompute/run_steps.h"
#include "repair/recompute/run_walk.h"
#include "ui/message_window.h"

namespace vq5::repair::recompute {

namespace {

constexpr std::string_view kSdMarker = "dreno.sd";
constexpr std::string_view kOwnCompany = "Reorganizacja w NASZEJ firmie";

void twice(Session& s, const std::string& text) {
    ui::OKNO_(s.console(), text);
    ui::OKNO_(s.console(), text);
}

std::string with_selector(std::string text, const RunState& r) {
    return text + r.type_filter + (r.pass_selector ? ".T." : ".F.");
}

}  // namespace

bool start_modes(Session& s, const SiteOptions& o, RunState& r) {
    r.sd_mode = o.sd_mode();
    r.JEST_AAA = o.aaa_kor;
    r.JEST_VIEW = o.aaa_kor;
    r.UZGODNIJ_TAK = o.uzgodnij_tak;
    r.last_trace.clear();
    if (r.UZGODNIJ_TAK) {
        table::Area& types = s.areas().area(kTypeArea);
        if (types.in_use()) {
            WriteFault fault;
            RecordFields type(types, fault);
            const FieldRef uzgodnic = type.field("UZGODNIC");
            if (!walk(s, types, fault, [&] {
                    type.put_text(uzgodnic, " ");
                    return true;
                }))
                return false;
        }
    }
    // The marker asks for one run in SD mode; a marker that cannot be deleted only asks again.
    if (r.sd_mode && db::FILE_X(s, kSdMarker)) (void)fs::delete_file(s.paths(), kSdMarker);
    return true;
}

void opening_messages(Session& s, const SiteOptions& o, const RunState& r, RunKind kind) {
    twice(s, "Reorganizacja zbiorow");
    if (r.arguments_given) {
        if (kind == RunKind::deviation || o.varuviza2) {
            twice(s, with_selector("Reorganizacja u Reruzadezu ", r));
        } else if (r.type_filter == ",ZB,BO,") {
            twice(s, with_selector("Reorganizacja w Galicji ", r));
        } else if (r.type_filter == ",BO,ZB,") {
            twice(s, with_selector("Reorganizacja w Korze ", r));
        }
    } else if (kind == RunKind::ordinary) {
        ui::OKNO_(s.console(), "Reorganizacja ...");
    }
    if (o.makers_own) {
        ui::OKNO_(s.console(), kOwnCompany, Value::text(""));
        (void)s.console().wait_key_for(1);  // a pause to read it; a key only shortens it
        s.vars().set("M_DBF", Value::text(""));
    }
}

}  // namespace vq5::repair::recompute
