// The month's documents of one type taken over from the sibling VAT installation, which keeps
// a database of the same layout in ..\VAT\ beside the working directory: they replace this
// month's documents of the target type, and the month's other documents stay as they were.
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::tasks::update {

// Documents of `source_type` in the sibling's current month become this month's documents of
// `target_type` (both 3 characters, "PT " and "PN "). True when the month's lines and headers
// were replaced together and indexed anew; false after the message naming what was missing or
// could not be had, with the month's tables as they were.
bool RIVO2_REP(Session& s, const std::string& source_type, const std::string& target_type);

// The same for the sibling's "PT " documents taken in as "PN " receipts.
bool RIVO_REP(Session& s);

}  // namespace vq5::tasks::update
