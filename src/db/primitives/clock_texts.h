// The texts of the session's clock that the tables and file names hold: the system's TIME()
// and the dated name a file kept aside takes.
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::db {

// "hh:mm:ss", as the system's TIME() gives the time of day.
std::string TIME(Session& s);

// "rob\d03.dbf" -> "rob\d03_20261213_140502.dbf": a file kept aside under today's date and
// the time, so that no later run writes over it.
std::string dated_name(Session& s, const std::string& path);

}  // namespace vq5::db
