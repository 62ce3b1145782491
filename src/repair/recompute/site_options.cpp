/*
 * Builds the run's SiteOptions from three growing concatenations of the company's name fields,
 * from which marker files exist, and from session variables. Each company flag is a substring test
 * on the upper-cased name its suffix number names. without_purchase_prices then tests one
 * warehouse code against the J_MAG_U and J_MAG_K lists read here.
 */
#include "repair/recompute/site_options.h"

#include "db/primitives/file_x.h"
#include "db/sign_on/company_table.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::repair::recompute {

namespace {

constexpr std::string_view kMakersTaxNumber = "555-010-20-30";

char first_char(const Vars& v, std::string_view name) {
    const std::string t = state::text_of(v, name);
    // An empty or absent variable gives a blank, so comparisons with 'T' or other letters fail.
    return t.empty() ? ' ' : t[0];
}

bool either(const std::string& name, std::string_view a, std::string_view b) {
    return contains(name, a) || contains(name, b);
}

}  // namespace

SiteOptions read_site_options(Session& s) {
    SiteOptions o;
    const std::string name1 = upper_az(db::company_text(s, "NODB"));
    // name2 extends name1, so a word in NODB sets both the 1 and the 2 flag, while a word split
    // across NODB and NODB1 is found only in name2.
    const std::string name2 = name1 + upper_az(db::company_text(s, "NODB1"));
    const std::string name3 = name2 + upper_az(db::company_text(s, "NODB2"));
    o.varuviza1 = contains(name1, "VARUVIZA");
    o.varuviza2 = contains(name2, "VARUVIZA");
    o.rezi1 = contains(name1, "REZI");
    o.rezi_dozo = o.rezi1 && contains(name1, "DOZO");
    o.zazider2 = either(name2, "ZAZIDER", "Z A Z I D E R");
    o.zazider3 = either(name3, "ZAZIDER", "Z A Z I D E R");
    o.duvo1 = contains(name1, "DUVO");
    o.duvo2 = contains(name2, "DUVO");
    o.rivo1 = either(name1, "RIVO", "R I V O");
    o.rerirar1 = either(name1, "RERIRAR", "R E R I R A R");
    o.veva1 = contains(name1, "VEVA");
    o.rozir1 = contains(name1, "ROZIR");
    o.moldren1 = contains(name1, "MOLDREN");
    o.rudazi1 = contains(name1, "RUDAZI");
    o.dreno2 = contains(name2, "DRENO");
    o.zorido2 = either(name2, "ZORIDO", "Z O R I D O");
    o.kambler = either(name2, "KAMBLER", "K A M B L E R") || db::FILE_X(s, "KAMBLER2.TXT");
    // The number is matched as a substring of REGON, so surrounding text in the field still
    // matches.
    o.makers_own = contains(db::company_text(s, "REGON"), kMakersTaxNumber) ||
                   db::FILE_X(s, "NIP_NASZ.TXT");

    o.cena_zb_off = db::FILE_X(s, "CENA_ZB.---");
    o.kor_zb = db::FILE_X(s, "KOR_ZB.---");
    o.torvel = db::FILE_X(s, "TORVEL.TXT");
    o.popraw_zb = db::FILE_X(s, "POPRAW.ZB");
    o.duvo_txt = db::FILE_X(s, "DUVO.TXT");
    o.veva_txt = db::FILE_X(s, "VEVA.TXT");
    o.zadaru_txt = db::FILE_X(s, "ZADARU.TXT");
    o.uzgodnij_off = db::FILE_X(s, "UZGODNIJ.---");
    o.rtp_w = db::FILE_X(s, "RTP_W.TXT");
    o.aaa_kor = db::FILE_X(s, "AAA_KOR.TXT");
    o.uzgodnij_tak = db::FILE_X(s, "UZGODNIJ.TAK");
    o.dreno_sd = db::FILE_X(s, "DRENO.SD");
    o.korekta_kor = db::FILE_X(s, "KOREKTA.KOR");

    const Vars& v = s.vars();
    o.J_ODCH = first_char(v, "J_ODCH");
    o.J_ZLE_UZGO = first_char(v, "J_ZLE_UZGO");
    // Without the variable, the defaults "U" and "K" stay in force.
    if (v.exists("J_MAG_U")) o.J_MAG_U = state::text_of(v, "J_MAG_U");
    if (v.exists("J_MAG_K")) o.J_MAG_K = state::text_of(v, "J_MAG_K");
    o.J_FVZMIENI_N = begins_with(state::text_of(v, "J_FVZMIENI"), "N");
    if (v.exists("J_OPA")) o.J_OPA = rtrim(state::text_of(v, "J_OPA"));
    o.opakowania = contains(upper_az(state::text_of(v, "J_NAZWA")), "OPAKOWANIA");
    o.HH = state::text_of(v, "HH");
    // "YY\MM" gives "MM.YY".
    if (o.HH.size() >= 5) o.period_mm_yy = o.HH.substr(3, 2) + "." + o.HH.substr(0, 2);
    return o;
}

bool without_purchase_prices(const SiteOptions& o, char mag, bool rezi_dozo_mode) {
    // The one-character view points at the parameter, which lives through the contains tests. In
    // REZI-DOZO mode, 'U' counts as without prices even when J_MAG_U no longer lists it.
    const std::string_view code(&mag, 1);
    return contains(o.J_MAG_U, code) || contains(o.J_MAG_K, code) ||
           (rezi_dozo_mode && mag == 'U');
}

}  // namespace vq5::repair::recompute
