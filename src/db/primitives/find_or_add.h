// A record looked up by its key and appended when the table has none. Two stations that post
// the same new item (or customer, or document type) at the same moment would otherwise both
// miss it and both append it: the stock of one item would then lie on two cards.
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::db {

enum class Lookup {
    found,    // the record of the key is current; nothing is locked
    added,    // a blank record is current and locked; appends wait until the caller's unlock
    not_had,  // the appends could not be had within the seconds, or no record could be added
};

// Selects work area `area` and seeks `key` in its current order. When the key is missing the
// table's append lock is taken (tried every half second for `seconds`, 0 without limit, a key
// press shortening a pause), the key sought once more (another station may have added it
// while we waited: found) and a blank record appended. The caller fills it and unlocks, which
// writes it and lets the appends go: a station looking for the same key meanwhile waits for
// the append lock and then finds the record filled. Record locks of other stations do not
// stand in the way.
Lookup find_or_add(Session& s, int area, const std::string& key, double seconds);

}  // namespace vq5::db
