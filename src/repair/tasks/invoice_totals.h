// The VAT amounts and totals of the month's VAT invoices up to 16 March 2021 repaired, with
// the receivable in the settlement ledger and the customer's turnover brought in line (the task
// "Uzgodnij_FV", chosen while UZGODNIJ.FV lies in the data directory).
#pragma once

#include "platform/session/session.h"

namespace vq5::repair::tasks {

// Every "FV " header of dowod dated on or before 16.03.2021: PODATEK of each line recomputed
// from WARTOSC and PODATEK0 (a line another station holds counts with the PODATEK it has), the
// header's NETTO, VAT and KWOTA, and for an invoice not paid at once its receivable in fa_N
// (same month, warehouse not "0") set to the new amount with the customer's turnover moved
// from the old amount to the new one. The customer and the entry are changed both or neither,
// so a turnover never gains the new amount without losing the old one. Shows nothing but a
// write that failed. The current work area stays.
void UZGODNIJ_FV(Session& s);

}  // namespace vq5::repair::tasks
