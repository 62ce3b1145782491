// What the device, form and counter jobs share: the month folder they work in, the caller's
// work area put back however a job ends, and a table of theirs made fresh from its layout.
#pragma once

#include <string>
#include <string_view>

#include "db/catalog/catalog_layout.h"
#include "db/primitives/current_area.h"
#include "platform/session/session.h"

namespace vq5::db::devices {

// The month folder of the run: HH when it is set, else YY\MM of the company's BMR ("MM.YY").
std::string month_folder(Session& s);

// Creates `table` (".dbf" added) from the layout when it is missing; an existing table is left
// alone. False after the message when it cannot be created.
bool create_when_missing(Session& s, std::string_view table, const Layout& layout);

// Rebuilds the table open alone in the current work area into `layout`, keeping the records
// `keep` accepts (all when null; deleted ones never), through the safe replacement, and opens
// the new table alone under `alias` in the same area (`attempts` tries). False after the
// message naming the table; the old table is then as it was.
using KeepRecord = bool (*)(const table::Table&, JulianDay today);
bool rebuild_into_layout(Session& s, std::string_view table, std::string_view alias,
                         const Layout& layout, int attempts, KeepRecord keep = nullptr);

}  // namespace vq5::db::devices
