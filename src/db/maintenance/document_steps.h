// The maintenance run's steps for the document tables of a month folder, in the order the run
// takes them: lines dow, line codes dow_qr, headers dowod, document types slow (the order
// archives come next), settlements fa_n, the ledger journal fa_nx, the settlement scratch
// copies, and the chart of accounts pk. Each step brings its table to the current layout when
// it is out of date or the operator asked for it (first argument "3"), repairs its records,
// and builds its index files anew.
//
// Every step takes the month folder hh ("YY\MM") and runs while this station works alone.
// False ends the maintenance run; the step has shown why ("Plik <table> niedostepny" when
// another station holds the table).
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// Work areas the steps leave their tables in, as the start-up open uses them.
inline constexpr int kLinesArea = 5;
inline constexpr int kLineCodesArea = 15;
inline constexpr int kHeadersArea = 6;
inline constexpr int kSettlementsArea = 7;
inline constexpr int kLedgerArea = 8;
inline constexpr int kTypesArea = 9;
inline constexpr int kAccountsArea = 10;

// Document lines: rebuilt when empty, when a field the site's markers ask for is missing, or
// on "3"; the lines carried in dow_wz are taken in; dates typed in the wrong century or month
// are repaired; partner codes lose their leading blanks. Left open in area 5 as `dow` with
// dow1, dow2, dow3.
bool dow_step(Session& s, std::string_view hh);

// Line codes, only at sites with KOD_QR.TXT (else true at once): created when missing,
// rebuilt without R_ODB. Left open in area 15 as `dow_qr` with dow_qr1.
bool dow_qr_step(Session& s, std::string_view hh);

// Document headers: as the lines, but a rebuild keeps the documents marked deleted (they
// still hold their numbers). Left open in area 6 as `dowod` with dowod1, dowod2 and, at
// TORVEL sites, dowod3.
bool dowod_step(Session& s, std::string_view hh);

// Document types: rebuilt when out of date; types with a blank code are deleted; the last
// numbers of a slow_old left by a period switch are carried over where they are higher.
// Sets JEST_POZIOM. Left open in area 9 as `slow` with its index.
bool slow_step(Session& s, std::string_view hh);

// Settlements: a copy brought back from a portable computer (NOTE\fa_n.dbf) replaces the
// month's table, and a saved copy FA_N_.DBF is put back; a table another station holds is
// passed over (true). Left open in area 7 as `fa_n` with fa_n and fa_n_.
bool fa_n_step(Session& s, std::string_view hh);

// Ledger journal: created when missing, rebuilt when out of date, its booking dates written
// again in their normal form. Left open in area 8 as `fa_nx` with its index.
bool fa_nx_step(Session& s, std::string_view hh);

// The settlement scratch tables FA_N_.DBF and FA_R_.DBF of the month are deleted. True.
bool settlement_scratch_step(Session& s, std::string_view hh);

// Chart of accounts: rebuilt when out of date, dropping the one-character accounts of the
// old layout; one blank record when empty. Left open in area 10 as `pk` with its index.
bool pk_step(Session& s, std::string_view hh);

}  // namespace vq5::db
