/*
 * Registers the db layer's procedures by name. Each is a lambda that reads positional arguments
 * from Args, converts them, calls the C++ function and wraps its result in a Value; those with
 * nothing to give return an empty Value. An argument that is missing or of the wrong kind falls to
 * a default rather than failing, through number_arg, logical_arg or value_or. The group registrars
 * for stock items, documents, partners, orders, devices and imports run in the middle of the list,
 * between INIT_DBF and INIT_NTX.
 */
#include "db/register.h"

#include <optional>
#include <string>

#include "db/catalog/site_reader.h"
#include "db/devices/device_procedures.h"
#include "db/imports/imports_procedures.h"
#include "db/maintenance/document_procedures.h"
#include "db/maintenance/init_ntx.h"
#include "db/maintenance/partner_steps_procedures.h"
#include "db/maintenance/stock_item_step.h"
#include "db/maintenance/table_rebuild.h"
#include "db/maintenance/zip_pm.h"
#include "db/maintenance/zmien_zbior.h"
#include "db/orders/order_archives.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/text_files.h"
#include "db/primitives/tworz.h"
#include "db/sign_on/company_table.h"
#include "db/sign_on/sign_off.h"
#include "db/sign_on/sign_on.h"
#include "db/start_up/init_dbf.h"
#include "platform/runtime/args.h"
#include "platform/session/session.h"

namespace vq5::db {

namespace {

// Gives nullopt when the argument is not a number, so each caller picks its own default with
// value_or.
std::optional<double> number_arg(const Args& args, std::size_t i) {
    const Value& v = arg(args, i);
    if (!v.is_number()) return std::nullopt;
    return v.as_number();
}

// Anything but a logical true counts as false, so an omitted flag means false.
bool logical_arg(const Args& args, std::size_t i) {
    const Value& v = arg(args, i);
    return v.is_logical() && v.as_logical();
}

// A retry count or time not given: one attempt.
constexpr double kOneAttempt = -1;

}  // namespace

void register_procedures(Procedures& procedures) {
    procedures.add("NET_USE", [](Session& s, Args& a) {
        // The wait is 1 when the fourth argument is missing or not a number; the cast truncates a
        // fraction, e.g. 2.7 gives 2.
        const int wait = static_cast<int>(number_arg(a, 3).value_or(1));
        return Value::logical(NET_USE(s, text_arg(a, 0), text_arg(a, 1), logical_arg(a, 2), wait));
    });
    procedures.add("REC_LOCK", [](Session& s, Args& a) {
        // Without a number, REC_LOCK's own default applies, not one chosen here.
        const std::optional<double> seconds = number_arg(a, 0);
        return Value::logical(seconds ? REC_LOCK(s, *seconds) : REC_LOCK(s));
    });
    procedures.add("ADD_REC", [](Session& s, Args& a) {
        return Value::logical(ADD_REC(s, number_arg(a, 0).value_or(kOneAttempt)));
    });
    procedures.add("TWORZ", [](Session& s, Args& a) {
        // The second argument is never read; replace is passed as true, which TWORZ ignores, and
        // the third argument chooses the scratch number, 0 (the clock's seconds) when absent.
        const int number = static_cast<int>(number_arg(a, 2).value_or(0));
        return Value::logical(TWORZ(s, text_arg(a, 0), true, number, CallSite{}));
    });
    procedures.add("FILE_X",
                   [](Session& s, Args& a) { return Value::logical(FILE_X(s, text_arg(a, 0))); });
    procedures.add("USUN_SPACJE",
                   [](Session&, Args& a) { return Value::text(USUN_SPACJE(text_arg(a, 0))); });
    procedures.add(
        "STR2", [](Session&, Args& a) { return Value::text(STR2(number_arg(a, 0).value_or(0))); });
    procedures.add("DOKLEJ_TXT", [](Session& s, Args& a) {
        DOKLEJ_TXT(s, text_arg(a, 0), text_arg(a, 1));
        return Value();
    });
    procedures.add("FDOKLEJ", [](Session& s, Args& a) {
        // A numeric limit becomes an int by truncation, e.g. 3.9 gives 3; without one, every line
        // is taken.
        const std::optional<double> limit = number_arg(a, 2);
        FDOKLEJ(s, text_arg(a, 0), text_arg(a, 1),
                limit ? std::optional<int>(static_cast<int>(*limit)) : std::nullopt);
        return Value();
    });
    procedures.add("IN_NET",
                   [](Session& s, Args& a) { return Value::number(IN_NET(s, number_arg(a, 0))); });
    procedures.add("OUT_NET", [](Session& s, Args&) { return Value::logical(OUT_NET(s)); });
    procedures.add("TWORZ_FIRMA", [](Session& s, Args& a) {
        const std::optional<double> width = number_arg(a, 0);
        // TWORZ_FIRMA shows its own messages
        (void)TWORZ_FIRMA(s, width ? std::optional<int>(static_cast<int>(*width)) : std::nullopt);
        return Value();
    });
    procedures.add("ZMIEN_ZBIOR", [](Session& s, Args& a) {
        (void)ZMIEN_ZBIOR(s, text_arg(a, 0), text_arg(a, 1));  // said; it returns nothing by name
        return Value();
    });
    procedures.add("INIT_DBF",
                   [](Session& s, Args& a) { return Value::logical(INIT_DBF(s, text_arg(a, 0))); });
    register_stock_item_procedures(procedures);
    register_document_procedures(procedures);
    register_partner_procedures(procedures);
    register_order_procedures(procedures);
    devices::register_device_procedures(procedures);
    imports::register_procedures(procedures);
    procedures.add("INIT_NTX",
                   [](Session& s, Args& a) { return Value::logical(INIT_NTX(s, text_arg(a, 0))); });
    procedures.add("FUN_HH_OLD",
                   [](Session&, Args& a) { return Value::text(FUN_HH_OLD(text_arg(a, 0))); });
    procedures.add("ZIP_PM", [](Session& s, Args& a) {
        const Value& mode = arg(a, 3);
        const Value& flat = arg(a, 4);
        // The fourth argument counts only when it is the number 0. The fifth is true unless it is
        // given as a logical false, so an omitted flag means true, the opposite of logical_arg.
        ZIP_PM(s, text_arg(a, 0), text_arg(a, 1), text_arg(a, 2),
               mode.is_number() && mode.as_number() == 0, !flat.is_logical() || flat.as_logical());
        return Value();
    });
    procedures.add("APPEND_FROM", [](Session& s, Args& a) {
        return Value::logical(APPEND_FROM(s, text_arg(a, 0)));
    });
    procedures.add("KAMBLER",
                   [](Session& s, Args&) { return Value::logical(KAMBLER(read_site(s, ""))); });
}

}  // namespace vq5::db
