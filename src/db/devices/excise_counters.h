// The excise counters of a month folder (HH\akc, work area 60, alias akc) at installations with
// AKCYZANR.TXT: made and indexed by the maintenance run, opened with the database at start-up.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db::devices {

inline constexpr int kExciseArea = 60;

// Creates `folder`\akc from its layout (the month folder of the company's BMR when `folder`
// is empty). True (as the stations always had it); a table that could not be made is named by
// TWORZ and found missing by the next open.
bool TWORZ_AKC(Session& s, std::string_view folder);

// In work area 60: creates HH\akc when missing, opens it alone (5 attempts; false when it
// cannot be had), rebuilds it keeping its records when R_DATA is missing or a full rebuild
// was asked, and builds HH\AKC ("rd+nrd"). The table stays open in area 60; the caller's area
// is selected again.
bool INIT_NTX_AKC(Session& s);

// In work area 60: with akc open there already only its index list is set to HH\AKC again.
// Otherwise the index is made by INIT_NTX_AKC when missing, and HH\akc is opened shared (one
// attempt) as akc with its index. False after "akc - mam problemy z wejsciem" (shown without
// waiting) when it cannot be had. The caller's area is selected again.
bool INIT_DBF_AKC(Session& s);

}  // namespace vq5::db::devices
