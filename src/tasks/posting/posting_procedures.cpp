/*
 * Registers the posting's procedures under the names their callers use, wrapping each result as a
 * Value: logical for REP_dow_WITH_d and AUTO_GG, text for DEZA_NRD.
 */
#include "tasks/posting/posting_procedures.h"

#include <string>

#include "platform/runtime/args.h"
#include "platform/session/session.h"
#include "tasks/posting/auto_gg.h"
#include "tasks/posting/deza_nrd.h"
#include "tasks/posting/rep_dow_with_d.h"

namespace vq5::tasks::posting {

void register_procedures(Procedures& procedures) {
    procedures.add("REP_dow_WITH_d",
                   [](Session& s, Args&) { return Value::logical(REP_DOW_WITH_D(s)); });
    procedures.add("AUTO_GG", [](Session& s, Args& a) {
        const std::string warehouse = text_arg(a, 0);
        // Only the argument's first character is passed on, and an empty argument becomes a space.
        return Value::logical(AUTO_GG(s, warehouse.empty() ? ' ' : warehouse[0]));
    });
    procedures.add("DEZA_NRD", [](Session& s, Args& a) {
        return Value::text(DEZA_NRD(s, text_arg(a, 0), text_arg(a, 1)));
    });
}

}  // namespace vq5::tasks::posting
