// Demo directories of an installation that takes orders (FV_ZAL.TXT): one whose order tables
// are still in an old layout, for the maintenance run's order-archive step, and one with an
// archived period lying beside the shared order tables, for the merge at the next start.
#pragma once

#include <string>

#include "platform/runtime/date.h"

namespace vq5::demo {

// FV_ZAL.TXT; order headers without the archive fields and advance invoices without the
// closing fields, two of them dated either side of the 2011 VAT rates: `vq5_tel 3` adds the
// order types, brings the tables up to date, converts the 2011 invoice and indexes them.
bool write_order_archives(const std::string& dir, JulianDay date, std::string& error);

// The shared order tables (no FV_ZAL.TXT: the archive's two files alone choose the merge) with
// their indexes holding one order, and the archive of 19\02
// (fv_zam\xx1902xx, fv_zam\xx1902) holding it and two more: the next start appends the two
// headers and their three lines.
bool write_archived_orders(const std::string& dir, JulianDay date, std::string& error);

}  // namespace vq5::demo
