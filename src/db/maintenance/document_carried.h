// Documents carried into a month from outside: the delivery notes a station prepared for this
// month in <table>_wz (lines dow_wz, headers dowod_wz) are taken into the month's table once.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// The table open in the current work area is the month's `table` ("dow" or "dowod"). When
// hh\<table>_wz.dbf exists and tylko.fan does not, its records are appended and the file is
// deleted. When the month's table already began with a delivery note ("WZ..."), the carried
// documents would collide with its numbers: each appended record's NRD becomes 10000000 plus
// its number, right-aligned in 8 characters ("12" -> "10000012").
void take_carried_documents(Session& s, std::string_view hh, std::string_view table);

}  // namespace vq5::db
