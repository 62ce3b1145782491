/*
 * Registers the imports' functions by name as lambdas. Each lambda converts the call's arguments
 * and wraps the result in a Value. number_arg and small_arg turn loosely typed arguments into
 * numbers, falling back to 0.
 */
#include "db/imports/imports_procedures.h"

#include <cmath>
#include <optional>

#include "db/imports/document_header_variables.h"
#include "db/imports/duze_l.h"
#include "db/imports/jaka_wartosc.h"
#include "db/imports/lat_maz.h"
#include "db/imports/rr_krowa.h"
#include "db/imports/wz_fento.h"
#include "platform/runtime/args.h"
#include "platform/runtime/val.h"
#include "platform/session/session.h"

namespace vq5::db::imports {

namespace {

// A number given as a number or as the text of one (a document number); 0 otherwise.
double number_arg(const Args& a, std::size_t i) {
    const Value& v = arg(a, i);
    // Text is read with VAL, so a document number passed as text counts as its number. A result
    // that is not a finite number gives 0.
    const Value n = v.is_text() ? VAL(v.as_text()) : v;
    return n.is_number() && std::isfinite(n.as_number()) ? n.as_number() : 0;
}

int small_arg(const Args& a, std::size_t i) {
    const double n = number_arg(a, i);
    // A magnitude of 1e6 or more gives 0, which keeps the value inside int. Fractions are cut
    // toward zero, so 3.9 gives 3.
    return std::fabs(n) < 1e6 ? static_cast<int>(n) : 0;
}

}  // namespace

void register_procedures(Procedures& procedures) {
    procedures.add("WZ_FENTO", [](Session& s, Args&) { return WZ_FENTO(s); });
    procedures.add("RR_KROWA", [](Session& s, Args& a) { return RR_KROWA(s, small_arg(a, 0)); });
    procedures.add("LAT_MAZ",
                   [](Session&, Args& a) { return Value::text(LAT_MAZ(text_arg(a, 0))); });
    procedures.add("ZO_ZER", [](Session& s, Args&) { return Value::logical(ZO_ZER(s)); });
    procedures.add("SPRAWDZ_NRD", [](Session& s, Args& a) {
        // The number is rounded to the nearest long, so 41.6 asks for 42.
        return Value::text(SPRAWDZ_NRD(s, text_arg(a, 0), std::lround(number_arg(a, 1))));
    });
    procedures.add("JAKA_WARTOSC",
                   [](Session& s, Args&) { return Value::number(JAKA_WARTOSC(s), 2); });
    procedures.add("DUZE_L", [](Session& s, Args& a) {
        // The width is passed only when the fourth argument is a number; otherwise DUZE_L clears
        // up to column 79.
        const std::optional<int> width =
            arg(a, 3).is_number() ? std::optional<int>(small_arg(a, 3)) : std::nullopt;
        DUZE_L(s.console(), number_arg(a, 0), small_arg(a, 1), small_arg(a, 2), width);
        // DUZE_L only draws, so the call yields an empty Value.
        return Value();
    });
}

}  // namespace vq5::db::imports
