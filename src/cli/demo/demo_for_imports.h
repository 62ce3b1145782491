// The start-up imports laid out in a demo directory as an installation that receives them has
// them: the delivered tables in the working directory and the switch that turns the import on.
#pragma once

#include <string>

#include "platform/runtime/date.h"

namespace vq5::demo {

// KROWA.TXT and a krowa.dbf of three farmer purchases (NUMER 5, 5, 7): the next start posts
// them as two "RR " documents.
bool write_farmer_purchases(const std::string& dir, JulianDay date, std::string& error);

// A ZIZAR company and wz0.dbf / wz1.dbf holding one delivery note of two lines: the next start
// takes it in as WZ 501.
bool write_issue_documents(const std::string& dir, JulianDay date, std::string& error);

}  // namespace vq5::demo
