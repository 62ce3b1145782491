// What a posting asks of the installation, read once per document: the switches chosen by
// the company name or by marker files in the working directory, and the settings it uses.
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::tasks::posting {

struct PostingOptions {
    // Installations recognised by their company name (FIRMA->NODB, upper case; VARUVIZA also
    // in NODB + NODB1).
    bool duvo = false;
    bool vavav = false;
    bool vivod = false;
    bool wiras = false;
    bool deza = false;
    bool varuviza = false;
    bool rududa = false;
    // The maker's own installation: its tax number 555-010-20-30 in FIRMA->REGON, or
    // NIP_NASZ.TXT. Its sales invoices move no stock.
    bool makers_own = false;
    // Marker files.
    bool no_card_customer = false;  // POLKARD.---: card sales keep their customer
    bool polkard_txt = false;       // POLKARD.TXT: card sales at VIVOD go on POLKARD too
    bool wiras_txt = false;         // WIRAS.TXT: no last purchase price
    bool discount_table = false;    // HLP\RABAT.DBF
    bool price_list = false;        // CENNIK.TXT
    // Settings.
    std::string J_FA_SORT;
    std::string J_1_KOMPUT;
    std::string J_MAG_GLOW;
    std::string J_SD;
    int J_POZIOM = 1;
    std::string J_RABAT_AS;
    std::string J_OPA;
    std::string J_FVZMIENI;
    std::string JEST_SWW;
    bool JEST_NAZWA1 = false;
};

PostingOptions read_posting_options(Session& s);

}  // namespace vq5::tasks::posting
