/*
 * Runs the settings steps of program start. It loads the store if the store exists, or else
 * creates it with a first save. It then applies two conditional fixes, each followed by a save,
 * and finally forces some run values after the last save here. StartSettings collects the save
 * count and the first problems, and settings_trouble turns them into short lines for the user.
 */
#include "state/start_settings.h"

#include <cerrno>

#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::state {

namespace {

// The rates of a new installation, by letter; "ZW" marks exempt.
struct Rate {
    const char* name;
    const char* rate;
};
// The rates are two-character texts, right-aligned with a leading blank where the rate has one
// digit, such as " 8".
constexpr Rate kStandardRates[] = {
    {"J_PTUA", "23"}, {"J_PTUB", " 8"}, {"J_PTUC", " 0"}, {"J_PTUD", " 5"},
    {"J_PTUE", " 0"}, {"J_PTUF", " 0"}, {"J_PTUZ", "ZW"},
};

void force_run_values(Vars& vars) {
    vars.set("J_RABAT_ZB", Value::text("N"));
    vars.set("J_ZAOKRAGL", Value::text("N"));
    vars.set("J_NODB1", Value::text("N"));
    vars.set("J_ZAKUPU", Value::text("T"));
    vars.set("PODSTAWA_CENA0", Value::logical(true));
    vars.set("DOW_BLOKUJ", Value::logical(false));
    // JEST_WALUTA becomes N only when J_WALUTA begins with N; otherwise it keeps whatever value it
    // had.
    if (begins_with(text_of(vars, "J_WALUTA"), "N")) vars.set("JEST_WALUTA", Value::text("N"));
    vars.set("J_PTUZ", Value::text("ZW"));
    // M_SPZ mirrors J_SPZ, or becomes nil when no J_SPZ exists.
    vars.set("M_SPZ", vars.exists("J_SPZ") ? vars.get("J_SPZ") : Value());
}

// What went wrong with the file, in a few words; the system's number where it has no words.
std::string fault_of(const fs::Error& e, std::string_view io_words) {
    // The kind is tested before errno, so a file held elsewhere or gone is reported as such
    // whatever errno holds.
    if (e.kind == fs::ErrorKind::in_use) return "plik zajety";
    if (e.kind == fs::ErrorKind::not_found) return "plik zniknal";
    switch (e.sys_errno) {
        case EACCES:
        case EPERM:
            return "brak prawa dostepu";
        case ENOSPC:
        case EDQUOT:
            return "dysk pelny";
        case EROFS:
            return "dysk tylko odczyt";
        case EISDIR:
            return "to jest katalog";
        default:
            break;
    }
    // An unlisted errno is shown as a number after the given words, such as "blad zapisu (5)"; a
    // zero errno adds nothing.
    return std::string(io_words) +
           (e.sys_errno != 0 ? " (" + std::to_string(e.sys_errno) + ")" : "");
}

}  // namespace

std::vector<std::string> settings_trouble(const StartSettings& settings) {
    const std::string file = std::string(kSettingsFile) + ": ";
    std::vector<std::string> lines;
    // Each problem gives one line, at most three, in the order read, damage, save.
    if (settings.load.error)
        lines.push_back(file + "odczyt - " + fault_of(*settings.load.error, "blad odczytu"));
    if (settings.load.fault)
        lines.push_back(file + "uszkodzony, bajt " + std::to_string(settings.load.fault->offset));
    if (settings.save_error)
        lines.push_back(file + "zapis - " + fault_of(*settings.save_error, "blad zapisu"));
    return lines;
}

StartSettings settings_at_start(Session& session, const StoreRetry& retry) {
    StartSettings out;
    Vars& vars = session.vars();
    auto save = [&] {
        // While saves_withheld() holds, the save is skipped entirely, and neither the count nor
        // the error changes.
        if (out.saves_withheld()) return;
        fs::Status saved = save_settings(session, kSettingsFile, kSettingsMask, retry);
        if (saved) {
            ++out.saves;
        } else if (!out.save_error) {
            out.save_error = saved.error();
        }
    };

    if (fs::file_exists(session.paths(), kSettingsFile)) {
        out.load = load_settings(session, kSettingsFile, retry);
        if (!out.load.found) {
            // Gone between the test and the read: another program is rewriting it.
            out.load.found = true;
            out.load.error = fs::make_error(fs::ErrorKind::not_found, "read",
                                            std::string(kSettingsFile), "vanished while read");
        }
        // The test sees the values just loaded from the store. J_I3 is set and saved only when WWW
        // starts with 3 and the printer model lacks the listed prefix.
        if (begins_with(text_of(vars, "WWW"), "3") &&
            !begins_with(text_of(vars, kPrinterModel), "RAZURA")) {
            vars.set("J_I3", Value::text("3"));
            save();
        }
    } else {
        // A missing store is created at once from the current J_ variables, before any standard
        // rates are written.
        save();
    }

    // A J_PTUA starting with "--" causes all seven standard rates to be written and then saved.
    if (begins_with(text_of(vars, "J_PTUA"), "--")) {
        for (const Rate& r : kStandardRates) vars.set(r.name, Value::text(r.rate));
        save();
    }

    // These values are set after every save in this function, so none of them reaches the store
    // here.
    force_run_values(vars);
    return out;
}

}  // namespace vq5::state
