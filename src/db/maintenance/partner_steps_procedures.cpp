/*
 * Registers the partner-register routines under the names the system calls them by. Each lambda
 * takes what it needs from the argument list or the session, calls the routine and wraps its bool
 * as a logical Value. Only TOT_ZODPF reads session state: the month folder from variable HH.
 */
#include "db/maintenance/partner_steps_procedures.h"

#include <string>

#include "db/maintenance/partner_steps_import.h"
#include "db/maintenance/partner_steps_totals.h"
#include "platform/runtime/text.h"
#include "platform/session/session.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

// A missing argument, or one that is not text, gives an empty string; for TOT_ZODPF that name is
// shorter than two characters, so it returns false.
std::string text_arg(const Args& a, std::size_t i) {
    return i < a.size() && a[i].is_text() ? a[i].as_text() : std::string();
}

}  // namespace

void register_partner_procedures(Procedures& procedures) {
    procedures.add("TOT_ZODPF", [](Session& s, Args& a) {
        const std::string hh = state::text_of(s.vars(), "HH");
        return Value::logical(TOT_ZODPF(s, hh, lower_az(trim(text_arg(a, 0)))));
    });
    procedures.add("ZO_ZOO_VAVAV",
                   [](Session& s, Args&) { return Value::logical(ZO_ZOO_VAVAV(s)); });
    procedures.add("JEST_7CYFR",
                   [](Session&, Args& a) { return Value::logical(JEST_7CYFR(text_arg(a, 0))); });
    procedures.add("DOD_POLA_ZNAKOWE",
                   [](Session& s, Args&) { return Value::logical(DOD_POLA_ZNAKOWE(s)); });
    procedures.add("RYSUNEK", [](Session& s, Args&) { return Value::logical(RYSUNEK(s)); });
}

}  // namespace vq5::db
