// The stock-card recomputation of a month: KOREKTA_AS rebuilds the items' quantities and
// purchase prices and the headers' totals from the month's lines; KOREKTA_AS2 is its variant
// for installations in deviation mode (J_ODCH "T"), which keeps the items' purchase prices.
// Both expect the month's tables open in their work areas (as 2, dow 5, dowod 6, slow 9, the
// counterparties 3, 103, 104, 203, the company 1) and the reset of items and headers done.
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::repair::recompute {

struct RunArguments {
    // "" (none), "WZ " or a comma list such as ",BO,ZB,".
    std::string type_filter;
    // true: skip the lines the filter matches; false: process only those.
    bool pass_selector = false;
    // Both arguments were passed (the messages of the run tell the two-call runs apart).
    bool given = false;
};

bool KOREKTA_AS(Session& s, const RunArguments& a = {});
bool KOREKTA_AS2(Session& s, const RunArguments& a = {});

}  // namespace vq5::repair::recompute
