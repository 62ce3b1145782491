/*
 * Makes the tasks layer's procedures callable by name. Each entry is a lambda that turns the
 * loosely typed argument list into the typed parameters of its task: missing or wrong-kind
 * arguments become empty text, 0 or the empty date. The lambda then wraps the task's result back
 * into a Value.
 */
#include "tasks/register.h"

#include <cmath>
#include <string>

#include "platform/runtime/args.h"
#include "platform/runtime/date.h"
#include "platform/session/session.h"
#include "tasks/egg_month_scan.h"
#include "tasks/egg_report.h"
#include "tasks/egg_rules.h"
#include "tasks/listing.h"
#include "tasks/posting/posting_procedures.h"
#include "tasks/update/update_register.h"

namespace vq5::tasks {

namespace {

// A date argument is passed on as its day-month-year text; any value that is neither a date nor
// text becomes the empty string.
std::string text_or_date_arg(const Args& args, std::size_t i) {
    const Value& v = arg(args, i);
    if (v.is_date()) return format_dmy(v.as_date());
    return v.is_text() ? v.as_text() : std::string();
}

// A non-number, NaN or infinite argument is read as 0, so the callee never sees a non-finite
// quantity.
double number_arg(const Args& args, std::size_t i) {
    const Value& v = arg(args, i);
    return v.is_number() && std::isfinite(v.as_number()) ? v.as_number() : 0.0;
}

// A date given as a date or as its dd.mm.yyyy text; anything else is the empty date.
JulianDay date_arg(const Args& args, std::size_t i) {
    const Value& v = arg(args, i);
    if (v.is_date()) return v.as_date();
    if (v.is_text()) return parse_dmy(v.as_text()).value_or(kEmptyDate);
    return kEmptyDate;
}

}  // namespace

void register_procedures(Procedures& procedures) {
    // The dispatcher starts the default task as "Rap_jaja"; names are found in any case.
    procedures.add("RAP_JAJA", [](Session& s, Args&) { return RAP_JAJA(s); });
    procedures.add("MIESIACE_JAJ", [](Session& s, Args& a) {
        return Value::logical(MIESIACE_JAJ(s, date_arg(a, 0), date_arg(a, 1)));
    });
    procedures.add("MIESIAC_JAJ", [](Session& s, Args& a) {
        return Value::logical(MIESIAC_JAJ(s, text_or_date_arg(a, 0), date_arg(a, 1), date_arg(a, 2)));
    });
    procedures.add("K_MIES_XX",
                   [](Session&, Args& a) { return Value::text(K_MIES_XX(text_or_date_arg(a, 0))); });
    procedures.add("NUMER_FV",
                   [](Session&, Args& a) { return Value::text(NUMER_FV(text_or_date_arg(a, 0))); });
    procedures.add("ILE_SZT", [](Session&, Args& a) {
        const Value& quantity = arg(a, 1);
        // The result keeps the decimals of the quantity argument, so a quantity of 2.50 yields a
        // number shown with 2 decimals; a non-number quantity gives 0 decimals.
        return Value::number(ILE_SZT(text_or_date_arg(a, 0), number_arg(a, 1)),
                             quantity.is_number() ? quantity.decimals() : 0);
    });
    procedures.add("LISTING", [](Session& s, Args& a) {
        const double count = number_arg(a, 0);
        // Counts of a million or more in size become 0, which keeps the int conversion in range; a
        // fractional count truncates, so 2.7 becomes 2.
        LISTING(s, std::abs(count) < 1e6 ? static_cast<int>(count) : 0, text_or_date_arg(a, 1));
        return Value();
    });
    // The update and posting tasks add their own names to the same table after these.
    update::register_update_tasks(procedures);
    posting::register_procedures(procedures);
}

}  // namespace vq5::tasks
