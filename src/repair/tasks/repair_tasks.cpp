/*
 * Registers each repair task as a procedure under the name the dispatcher calls it by. Tasks that
 * report success return that result as a logical Value, and the others return an empty Value. The
 * two tasks that work on a given area read its number from the first argument. They do nothing
 * unless that number is above 0.
 */
#include "repair/tasks/repair_tasks.h"

#include "platform/runtime/args.h"
#include "platform/session/session.h"
#include "repair/tasks/correction_register.h"
#include "repair/tasks/counterparty_totals.h"
#include "repair/tasks/field_repairs.h"
#include "repair/tasks/invoice_totals.h"
#include "repair/tasks/supplier_merge.h"

namespace vq5::repair::tasks {

namespace {

// A work area named by number; nothing sensible stands for any other argument.
int area_argument(Args& a) {
    // A non-number argument gives 0, and the cast truncates a fraction toward zero, so 2.9 names
    // area 2 and 0.5 names 0, which the callers then skip.
    const Value& v = arg(a, 0);
    return v.is_number() ? static_cast<int>(v.as_number()) : 0;
}

}  // namespace

void register_repair_tasks(Procedures& procedures) {
    // Names as the dispatcher and the maintenance run write them; found in any letter case.
    procedures.add("Scal_zo_zd", [](Session& s, Args&) {
        SCAL_ZO_ZD(s);
        return Value();
    });
    procedures.add("TOTAL_ALT_F2", [](Session& s, Args&) {
        TOTAL_ALT_F2(s);
        return Value();
    });
    procedures.add("KTO_WITH_D", [](Session& s, Args& a) {
        if (const int area = area_argument(a); area > 0) KTO_WITH_D(s, area);
        return Value();
    });
    procedures.add("OBWN_OBMA_W0", [](Session& s, Args& a) {
        // OBWN_OBMA_W0's own result is dropped, so this procedure returns an empty Value whether
        // the task changed anything or not.
        if (const int area = area_argument(a); area > 0) (void)OBWN_OBMA_W0(s, area);
        return Value();
    });
    procedures.add("Uzgodnij_FV", [](Session& s, Args&) {
        UZGODNIJ_FV(s);
        return Value();
    });
    procedures.add("Korekty_KAM", [](Session& s, Args&) { return Value::logical(KOREKTY_KAM(s)); });
    procedures.add("REP_KOREKTA", [](Session& s, Args&) { return Value::logical(REP_KOREKTA(s)); });
    procedures.add("Rozoder_KOD13",
                   [](Session& s, Args&) { return Value::logical(ROZODER_KOD13(s)); });
    procedures.add("WP_NA_WB", [](Session& s, Args&) {
        WP_NA_WB(s);
        return Value();
    });
    procedures.add("CZYSC_SWW", [](Session& s, Args&) {
        CZYSC_SWW(s);
        return Value();
    });
    procedures.add("CZYSC_NIP_KRAJ", [](Session& s, Args&) {
        CZYSC_NIP_KRAJ(s);
        return Value();
    });
}

}  // namespace vq5::repair::tasks
