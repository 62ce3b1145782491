// The item-change log VORTA\AS_POS.DBF: the items whose master data a run changed, one record
// per item key with the date and time of its last change, read by the shop's other programs
// to send the changed items on.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::repair::recompute {

// Records warehouse + item code (9 characters) in the log, created with its folder when
// missing: a new record when the last one holds another key, else the last record's date and
// hh:mm brought up to now. The caller's work area and record stay. False when the log could
// not be had or written (the change itself stands; the log only misses it).
bool VORTA_POS(Session& s, std::string_view mag, std::string_view indeks);

}  // namespace vq5::repair::recompute
