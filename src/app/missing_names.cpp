#include "app/missing_names.h"

#include <array>

#include "app/exit_codes.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "platform/session/session.h"
#include "ui/message_window.h"

namespace vq5::app {

namespace {

// Hooks of single installations, called by name where the site has one of its own.
constexpr std::array kSiteHooks = {
    "INIT_DBF_RTP",  "INIT_NTX_RTP", "MIESIAC_WAL", "GAZETKA1",       "OTB_RWZ_N",    "ZAZIDER_ZAM",
    "REP_KOMU_W_ZO", "RW_KESTRAN",   "ILE_WPLACA",  "ZW_REZ_WYJSCIE", "ZAP_VELTRANO",
};

// Procedures and tasks of the system that the start-up, the dispatch or a task may call and
// that this build does not (yet) hold; and the three tasks the system names but never defines.
constexpr std::array kSystemNames = {
    // never defined by the system
    "JPK_VAT",
    "REJ_FVCDN",
    "CZYT_ROB0",
    // start-up, maintenance and sign-off steps
    "SCAL_ZO_ZD",
    "TOTAL_ALT_F2",
    // tasks of the dispatch table
    "ROZODER_KOD13",
    "KOREKTY_KAM",
    "UZGODNIJ_FV",
    "RIVO2_REP",
    "TAMPELUS_AS",
    "WP_NA_WB",
    "CZYSC_SWW",
    "CZYSC_NIP_KRAJ",
    "RIVO_REP",
};

template <std::size_t N>
bool listed(const std::array<const char*, N>& names, std::string_view name) {
    std::string upper = upper_az(name);
    for (const char* n : names)
        if (upper == n) return true;
    return false;
}

// The message window is 41 columns wide; a long name is cut rather than wrapped.
std::string fitted(std::string text) {
    return text.size() > 41 ? text.substr(0, 41) : text;
}

}  // namespace

std::vector<std::string_view> names_not_held() {
    std::vector<std::string_view> names(kSiteHooks.begin(), kSiteHooks.end());
    names.insert(names.end(), kSystemNames.begin(), kSystemNames.end());
    return names;
}

MissingKind missing_kind(std::string_view name) {
    if (listed(kSiteHooks, name)) return MissingKind::site_hook;
    if (listed(kSystemNames, name)) return MissingKind::not_in_build;
    return MissingKind::unknown;
}

Value answer_missing(Session& session, std::string_view name, Args&) {
    switch (missing_kind(name)) {
        case MissingKind::site_hook:
            ui::OKNO_(session.console(), fitted("Brak procedury " + std::string(name)));
            return Value::logical(true);
        case MissingKind::not_in_build:
            ui::OKNO_(session.console(), fitted(std::string(name) + " - brak w tej wersji"),
                      Value::number(3));
            return Value::logical(false);
        case MissingKind::unknown:
            break;
    }
    missing_task(session, name);
}

void missing_task(Session& session, std::string_view name) {
    if (missing_kind(name) == MissingKind::unknown) not_a_task(session, name);
    ui::OKNO_(session.console(), fitted(std::string(name) + " - brak w tej wersji"),
              Value::number(3));
    throw ProgramEnd{kExitNotRunnable};
}

void not_a_task(Session& session, std::string_view name) {
    ui::OKNO_(session.console(), fitted("Nie ma zadania " + std::string(name)), Value::number(3));
    throw ProgramEnd{kExitNotRunnable};
}

}  // namespace vq5::app
