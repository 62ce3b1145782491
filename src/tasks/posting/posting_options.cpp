/*
 * Gathers the installation's switches and settings for one posting into a PostingOptions value.
 * Company-name switches come from FIRMA's NODB field in upper case, with VARUVIZA looked for in
 * NODB and NODB1 together. Marker files set the other switches, and settings come from the
 * session's public variables, where a missing or mistyped one falls back to a default.
 */
#include "tasks/posting/posting_options.h"

#include <cmath>

#include "db/primitives/file_x.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::tasks::posting {

namespace {

constexpr std::string_view kMakersTaxNumber = "555-010-20-30";

// Returns the fallback when the variable is missing, is not a number or is not finite. Otherwise
// it rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
int whole_number_of(const Vars& vars, std::string_view name, int fallback) {
    if (!vars.exists(name)) return fallback;
    const Value& v = vars.get(name);
    if (!v.is_number() || !std::isfinite(v.as_number())) return fallback;
    return static_cast<int>(std::lround(v.as_number()));
}

// A missing or non-logical variable reads as false.
bool logical_of(const Vars& vars, std::string_view name) {
    if (!vars.exists(name)) return false;
    const Value& v = vars.get(name);
    return v.is_logical() && v.as_logical();
}

}  // namespace

PostingOptions read_posting_options(Session& s) {
    PostingOptions o;
    const std::string name = upper_az(db::company_text(s, "NODB"));
    // NODB1 is appended straight after NODB, so VARUVIZA is found in either part.
    const std::string names = name + upper_az(db::company_text(s, "NODB1"));
    o.duvo = contains(name, "DUVO");
    o.vavav = contains(name, "VAVAV");
    o.vivod = contains(name, "VIVOD");
    o.wiras = contains(name, "WIRAS");
    o.deza = contains(name, "DEZA");
    o.varuviza = contains(names, "VARUVIZA");
    o.rududa = contains(name, "RUDUDA");
    // A substring match, so the number may sit anywhere inside REGON.
    o.makers_own =
        contains(db::company_text(s, "REGON"), kMakersTaxNumber) || db::FILE_X(s, "NIP_NASZ.TXT");
    o.no_card_customer = fs::file_exists(s.paths(), "POLKARD.---");
    o.polkard_txt = db::FILE_X(s, "POLKARD.TXT");
    o.wiras_txt = db::FILE_X(s, "WIRAS.TXT");
    o.discount_table = fs::file_exists(s.paths(), "HLP\\RABAT.DBF");
    o.price_list = db::FILE_X(s, "CENNIK.TXT");

    const Vars& v = s.vars();
    o.J_FA_SORT = state::text_of(v, "J_FA_SORT");
    o.J_1_KOMPUT = state::text_of(v, "J_1_KOMPUT");
    o.J_MAG_GLOW = state::text_of(v, "J_MAG_GLOW");
    o.J_SD = state::text_of(v, "J_SD");
    // Defaults to 1 when the variable is absent or not a number.
    o.J_POZIOM = whole_number_of(v, "J_POZIOM", 1);
    o.J_RABAT_AS = state::text_of(v, "J_RABAT_AS");
    o.J_OPA = state::text_of(v, "J_OPA");
    o.J_FVZMIENI = state::text_of(v, "J_FVZMIENI");
    o.JEST_SWW = state::text_of(v, "JEST_SWW");
    o.JEST_NAZWA1 = logical_of(v, "JEST_NAZWA1");
    return o;
}

}  // namespace vq5::tasks::posting
