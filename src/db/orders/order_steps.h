// The parts of the order-archive step, each over one concern: the two document types, the
// weekly trimming of the shared order tables, the three tables' own maintenance, and the
// one-time VAT-rate conversion of the advance invoices.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// Work area of the document types, as the maintenance run leaves them ordered by RD.
inline constexpr int kOrderTypesArea = 9;
// Work area of the customer register zo, ordered by customer code.
inline constexpr int kCustomersArea = 3;

// "FZ " and "ZAM" appended to slow when missing (10 seconds for the append; nothing written
// when it fails, and the next run tries again).
void add_order_types(Session& s);

// The weekly trimming check and, where the site trims (VELUSA.TXT, KAMBLER.TXT, tnij_zam.txt
// ...), the trimming of fv_zam\dow and fv_zam\dowod into the month's archive generations.
// Runs before the order tables are opened; what it cannot do leaves the tables as they were.
void weekly_order_trimming(Session& s, std::string_view hh);

// Each table: created when missing, opened alone (20 attempts), rebuilt when its layout is
// out of date or on "3", repaired, indexed, closed. False after "Plik <table> niedostepny".
bool order_lines_step(Session& s);
bool order_headers_step(Session& s);
bool advance_headers_step(Session& s);

// The advance invoices dated 2011 or later carried over to the VAT rates of 2011 (23 % and
// 8 %), once: fv_zal\kor_2011.dbf keeps the table as it was and marks the conversion done.
// The table is open alone in the current area as dowodzal; it stays open there. False after
// the message naming the table when it could not be converted (then nothing is).
bool convert_advance_rates_2011(Session& s);

}  // namespace vq5::db
