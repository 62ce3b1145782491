// The maintenance run's steps for the partner registers: customers zo, then zd, zp, zf of
// the month folder and zn of the company. Each register is taken alone, its partner codes lose
// their leading blanks and its indexes are built anew; on the first argument "3" the balances
// of partners entered twice are merged (TOT_ZODPF). A register another station holds is passed
// over (true); false, which ends the run, only when an index file cannot be written or a
// merged register cannot be opened again.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// Customers (area 3): a copy brought back from a portable computer (NOTE\zo.dbf) and a saved
// copy ZO_.DBF replace the month's table; the booking date R_DATA is cleared; TORVEL
// restaurants get their tables STOL01..STOL99 as customers; at VAVAV new customers are taken
// from the delivered zoo.dbf (ZO_ZOO_VAVAV). Left open as `zo` with zo and, when present,
// zo_nip.
bool zo_step(Session& s, std::string_view hh);

// zd (area 103), zp (104), zf (203): left open with their odb index.
bool zd_step(Session& s, std::string_view hh);
bool zp_step(Session& s, std::string_view hh);
bool zf_step(Session& s, std::string_view hh);

// zn (area 204, working directory): its index file is deleted first, so a register that
// cannot be had now is not used with a stale one. Left open with its index.
bool zn_step(Session& s);

// All five in their order; false as soon as one gives false.
bool partner_register_steps(Session& s, std::string_view hh);

}  // namespace vq5::db
