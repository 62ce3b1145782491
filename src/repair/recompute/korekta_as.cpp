#include "repair/recompute/korekta_as.h"

namespace vq5::repair::recompute {

bool KOREKTA_AS(Session&, const RunArguments&) {
    return true;
}

bool KOREKTA_AS2(Session&, const RunArguments&) {
    return true;
}

}  // namespace vq5::repair::recompute
