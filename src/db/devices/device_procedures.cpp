/*
 * Puts each device, form and counter job into the procedure table under its name. Each lambda
 * takes its arguments out of Args and wraps the result: jobs that return bool give a logical
 * Value, and void jobs give an empty Value. Jobs with a text parameter take argument 0 through
 * text_arg.
 */
#include "db/devices/device_procedures.h"

#include "db/devices/consignment_notes.h"
#include "db/devices/excise_counters.h"
#include "db/devices/label_texts.h"
#include "db/devices/operator_log.h"
#include "db/devices/partner_balances.h"
#include "db/devices/price_verifier.h"
#include "db/devices/stale_rates_listing.h"
#include "platform/runtime/args.h"
#include "platform/session/session.h"

namespace vq5::db::devices {

void register_device_procedures(Procedures& procedures) {
    procedures.add("TWORZ_AKC", [](Session& s, Args& a) {
        return Value::logical(TWORZ_AKC(s, text_arg(a, 0)));
    });
    procedures.add("INIT_NTX_AKC",
                   [](Session& s, Args&) { return Value::logical(INIT_NTX_AKC(s)); });
    procedures.add("INIT_DBF_AKC",
                   [](Session& s, Args&) { return Value::logical(INIT_DBF_AKC(s)); });
    procedures.add("UZGODNIJ_FA_N",
                   [](Session& s, Args&) { return Value::logical(UZGODNIJ_FA_N(s)); });
    procedures.add("ZER_WNMA", [](Session& s, Args& a) {
        const Value& area = arg(a, 0);
        // ZER_WNMA runs only when argument 0 is a number; any other argument is passed over, and
        // the call still returns an empty Value. The cast drops the fraction, so 103.7 selects
        // area 103.
        if (area.is_number()) ZER_WNMA(s, static_cast<int>(area.as_number()));
        return Value();
    });
    procedures.add("UZGOD_FA_N", [](Session& s, Args&) {
        UZGOD_FA_N(s);
        return Value();
    });
    procedures.add("WAL_INI_DRUK", [](Session& s, Args&) {
        WAL_INI_DRUK(s);
        return Value();
    });
    procedures.add("FUN_CMR", [](Session& s, Args&) {
        FUN_CMR(s);
        return Value();
    });
    procedures.add("TWORZ_CMR", [](Session& s, Args& a) {
        // An empty text creates the default table cmr, as TWORZ_CMR picks when name is empty.
        return Value::logical(TWORZ_CMR(s, text_arg(a, 0)));
    });
    procedures.add("FUN_ZEBRA", [](Session& s, Args&) {
        FUN_ZEBRA(s);
        return Value();
    });
    procedures.add("TWORZ_ZEBRA", [](Session& s, Args& a) {
        return Value::logical(TWORZ_ZEBRA(s, text_arg(a, 0)));
    });
    procedures.add("DO_WERYFIKATORA", [](Session& s, Args& a) {
        return Value::logical(DO_WERYFIKATORA(s, text_arg(a, 0)));
    });
    procedures.add("JEST_WERYFIKATOR", [](Session& s, Args& a) {
        return Value::logical(JEST_WERYFIKATOR(s, text_arg(a, 0)));
    });
    procedures.add("KAS_KANTY", [](Session& s, Args& a) {
        return Value::logical(KAS_KANTY(s, text_arg(a, 0)));
    });
}

}  // namespace vq5::db::devices
