// The debit and credit turnover totals (OBWN, OBMA) of the customers, suppliers, employees and
// cost partners recomputed from the month's settlement ledger fa_N, which the maintenance run
// starts on CTRL_F2.TXT and after the supplier merge.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/session/session.h"

namespace vq5::repair::tasks {

// The counterparty table of a kind code of the ledger: "O" zo, "D" zd, "P" zp, "F" zf; any
// other code counts as "O".
int counterparty_area(char kind);

// Records of the counterparty tables (by work area) whose totals could not be reset because
// another station held them: they keep their old totals and take no sums in this run, since new
// sums on top of old totals would be wrong both ways.
using NotReset = std::map<int, std::set<std::uint32_t>>;

// OBWN and OBMA set to 0 in every record of the table in `area` (each locked for a second);
// the table is then at its first record. The records that could not be locked.
std::set<std::uint32_t> OBWN_OBMA_W0(Session& s, int area);

// One counterparty's sums: the group key is the kind code and the counterparty code of the
// ledger's entries.
struct GroupSums {
    std::string key;
    double debit = 0;
    double credit = 0;
};

// What a run of the recomputation leaves for its closing message: counterparties that kept
// their old totals (not reset) or got none (not locked within 10 seconds).
struct TotalsRun {
    NotReset not_reset;
    long left_out = 0;
};

// Adds the group's sums to the counterparty the key names, appending it (ODB, NODB := M_NODB)
// when it is missing; a key without a code changes nothing. The current work area stays.
bool KTO_OBWN(Session& s, const GroupSums& group, TotalsRun& run);

// Every counterparty's totals reset and summed anew from fa_N in its order 2 (kind + code),
// foreign-currency entries at their rate; entries without a counterparty code deleted. The
// ledger's former order is active again afterwards. Shows how many counterparties could not be
// brought up to date, when any. The current work area stays.
void TOTAL_ALT_F2(Session& s);

}  // namespace vq5::repair::tasks
