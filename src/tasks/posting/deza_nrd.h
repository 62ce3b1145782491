// The next free number of a document type, for the installation whose retail documents take
// their numbers from the headers already written rather than from the type's counter.
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::tasks::posting {

// `number` (8 characters, right-aligned) when no header of `type` carries it; otherwise the
// first number above it that no header carries, looked for up to 90,000,000 numbers higher.
// A number found that way raises the counter NRD of the current `slow` record when the
// counter is lower (1-second lock). The caller's work area is current again on return.
std::string DEZA_NRD(Session& s, const std::string& type, const std::string& number);

}  // namespace vq5::tasks::posting
