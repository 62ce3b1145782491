// Opening a table where a failure ends what the caller is doing: the station is told which
// table it could not have.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// NET_USE, and when that fails for a table that is there (another station holds it), the
// message "Plik <file> niedostepny" as well; for a missing or damaged table NET_USE has
// already said why.
bool open_or_report(Session& s, std::string_view file, std::string_view alias, bool exclusive,
                    int attempts);

}  // namespace vq5::db
