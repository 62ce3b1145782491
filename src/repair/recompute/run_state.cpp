#include "repair/recompute/run_state.h"

#include <utility>

namespace vq5::repair::recompute {

namespace {
// A trace line is a few dozen bytes of texts and 11-byte numbers.
constexpr std::size_t kTraceRoom = 256;
}  // namespace

RuleVariant deviation_variant() {
    RuleVariant v;
    v.marks = false;
    v.deviation = true;
    return v;
}

RunState start_run_state(const SiteOptions& o, std::string type_filter, bool pass_selector) {
    RunState r;
    r.type_filter = std::move(type_filter);
    r.pass_selector = pass_selector;
    r.sd_mode = o.sd_mode();
    r.JEST_AAA = o.aaa_kor;
    r.JEST_VIEW = o.aaa_kor;
    r.UZGODNIJ_TAK = o.uzgodnij_tak;
    r.J_ODCH = o.J_ODCH;
    r.J_ZLE_UZGO = o.J_ZLE_UZGO;
    r.last_document_key.reserve(16);
    r.last_trace.reserve(kTraceRoom);
    return r;
}

}  // namespace vq5::repair::recompute
