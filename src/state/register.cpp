/*
 * Binds the state layer's functions to procedure names. The helpers turn the loose argument list
 * into the typed parameters each function takes. An absent or nil argument becomes 0, an empty
 * text, or, for CZYT_TXT, no call at all.
 */
#include "state/register.h"

#include <algorithm>
#include <cmath>

#include "platform/session/session.h"
#include "state/key_codes.h"
#include "state/period.h"
#include "state/rights.h"
#include "state/rounding.h"
#include "state/small_text_file.h"

namespace vq5::state {

namespace {

const Value* argument(const Args& args, std::size_t i) {
    // A nil argument counts as absent, just like an index past the end of the list.
    return i < args.size() && !args[i].is_nil() ? &args[i] : nullptr;
}

// A whole-number argument; an absent one is 0.
int whole_argument(const Args& args, std::size_t i) {
    const Value* v = argument(args, i);
    if (!v) return 0;
    const double n = v->as_number();
    // NaN and infinity become 0. Other values are cut toward zero and held within ±1e6 so the int
    // cast stays in range: 2.9 gives 2, 1e12 gives 1000000.
    return std::isfinite(n) ? static_cast<int>(std::clamp(std::trunc(n), -1e6, 1e6)) : 0;
}

const std::string& text_argument(const Args& args, std::size_t i) {
    // The static empty text lets the absent case return a reference too.
    static const std::string kNone;
    const Value* v = argument(args, i);
    return v ? v->as_text() : kNone;
}

// The amount to round; a missing one is a caller's error like any value of the wrong kind.
double amount(const Args& args) {
    return (args.empty() ? Value() : args[0]).as_number();
}

}  // namespace

void register_procedures(Procedures& procedures) {
    procedures.add("SLOWNIK", [](Session& s, Args&) { return Value::logical(SLOWNIK(s)); });
    procedures.add("CZYT_TXT", [](Session& s, Args& args) {
        const Value* file = argument(args, 0);
        // Without a file name CZYT_TXT is not called, and the result is an empty text.
        return Value::text(file ? CZYT_TXT(s.paths(), file->as_text()) : std::string());
    });
    procedures.add("PRAWA", [](Session& s, Args& args) {
        return Value::logical(PRAWA(s.vars(), whole_argument(args, 0)));
    });
    procedures.add(
        "P_MIES", [](Session&, Args& args) { return Value::text(P_MIES(text_argument(args, 0))); });
    procedures.add("K_MIES_FK", [](Session&, Args& args) {
        return Value::text(K_MIES_FK(text_argument(args, 0)));
    });
    procedures.add("NEWROUND", [](Session&, Args& args) {
        const int decimals = whole_argument(args, 1);
        // Negative decimals round to tens and above but are shown with 0 decimals.
        // NEWROUND(1234.5, -2) adds the hair, divides by 100 to 12.345…, rounds to 12 and gives
        // 1200.
        return Value::number(NEWROUND(amount(args), decimals), std::max(decimals, 0));
    });
}

}  // namespace vq5::state
