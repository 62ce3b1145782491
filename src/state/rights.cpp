/*
 * Looks up right n as character n of M_PRAWA. An n below 1 is granted, like a position past the
 * end.
 */
#include "state/rights.h"

#include "state/var_text.h"

namespace vq5::state {

bool PRAWA(const Vars& vars, int n) {
    const std::string rights = text_of(vars, "M_PRAWA");
    if (n < 1 || static_cast<std::size_t>(n) > rights.size()) return true;
    return rights[static_cast<std::size_t>(n) - 1] != 'N';
}

}  // namespace vq5::state
