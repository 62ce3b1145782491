// What a stock-card recomputation asks of the installation, read once when a run starts: the
// company-name switches of single customer installations, the marker files in the working
// directory and the settings. The rules test these named flags, never a name or a file.
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::repair::recompute {

struct SiteOptions {
    // Company names: name1 is NODB, name2 NODB + NODB1, name3 NODB + NODB1 + NODB2 (upper
    // case; a test is a substring test).
    bool varuviza1 = false;  // name1 VARUVIZA
    bool varuviza2 = false;  // name2 VARUVIZA
    bool rezi1 = false;      // name1 REZI
    bool rezi_dozo = false;  // name1 REZI and DOZO
    bool zazider2 = false;   // name2 ZAZIDER or Z A Z I D E R
    bool zazider3 = false;   // name3 ZAZIDER or Z A Z I D E R
    bool duvo1 = false;      // name1 DUVO
    bool duvo2 = false;      // name2 DUVO
    bool rivo1 = false;      // name1 RIVO or R I V O
    bool rerirar1 = false;   // name1 RERIRAR or R E R I R A R
    bool veva1 = false;      // name1 VEVA
    bool rozir1 = false;     // name1 ROZIR: no progress display in the pass
    bool moldren1 = false;   // name1 MOLDREN
    bool rudazi1 = false;    // name1 RUDAZI
    bool dreno2 = false;     // name2 DRENO
    bool zorido2 = false;    // name2 ZORIDO or Z O R I D O
    bool kambler = false;    // KAMBLER(): name2 KAMBLER or K A M B L E R, or KAMBLER2.TXT
    // The maker's own installation: FIRMA->REGON holds 555-010-20-30, or NIP_NASZ.TXT.
    bool makers_own = false;

    // Marker files.
    bool cena_zb_off = false;   // CENA_ZB.---: no stocktaking prices
    bool kor_zb = false;        // KOR_ZB.---: stocktaking lines keep their own purchase price
    bool torvel = false;        // TORVEL.TXT
    bool popraw_zb = false;     // POPRAW.ZB
    bool duvo_txt = false;      // DUVO.TXT
    bool veva_txt = false;      // VEVA.TXT
    bool zadaru_txt = false;    // ZADARU.TXT
    bool uzgodnij_off = false;  // UZGODNIJ.---
    bool rtp_w = false;         // RTP_W.TXT: "RT " sales of kind D keep their permission
    bool aaa_kor = false;       // AAA_KOR.TXT: the trace is written
    bool uzgodnij_tak = false;  // UZGODNIJ.TAK
    bool dreno_sd = false;      // DRENO.SD: SD bookkeeping asked for
    bool korekta_kor = false;   // KOREKTA.KOR: lines in document order

    // Settings (public variables).
    char J_ODCH = ' ';            // "T": deviation mode
    char J_ZLE_UZGO = ' ';        // ordering mode "T", "K", "R" or other
    std::string J_MAG_U = "U";    // warehouses whose purchase prices stay 0
    std::string J_MAG_K = "K";
    bool J_FVZMIENI_N = false;    // J_FVZMIENI is "N" (absent counts as not "N")
    std::string J_OPA = "OPA";    // item code of the packaging deposit, trailing blanks cut
    bool opakowania = false;      // J_NAZWA holds OPAKOWANIA
    std::string HH;               // the period folder "YY\MM"
    // The period's "mm.yy", which every line's date must carry.
    std::string period_mm_yy;

    // SD bookkeeping is on: DRENO.SD, or an OPAKOWANIA site that passes KAMBLER().
    bool sd_mode() const { return dreno_sd || (opakowania && kambler); }
};

SiteOptions read_site_options(Session& s);

// Whether warehouse code `mag` keeps no purchase prices (J_MAG_U, J_MAG_K, or "U" in the
// REZI-DOZO mode).
bool without_purchase_prices(const SiteOptions& o, char mag, bool rezi_dozo_mode);

}  // namespace vq5::repair::recompute
