/*
 * Picks what a station run does from DispatchFacts. A fixed table of rules, each a test paired
 * with a setter, is tried in order. The first rule that holds fills a DispatchChoice with its
 * kind, its name, any extra orders (files to delete, tables to close, a screen reset) and its
 * 1-based rule number. When no rule holds, the choice gets rule number 24, and the first argument
 * is named as a task or as not a task, unless the sign-on already served it. Because order
 * decides, moving a rule changes which marker wins when several are present.
 */
#include "app/dispatch.h"

#include <array>

#include "platform/runtime/text.h"

namespace vq5::app {

namespace {

// choose runs only after holds has returned true for the same facts.
struct Rule {
    std::function<bool(const DispatchFacts&)> holds;
    std::function<void(const DispatchFacts&, DispatchChoice&)> choose;
};

// Builds a test that holds when the facts report the named marker file.
auto marker(const char* name) {
    return [name](const DispatchFacts& f) { return f.marker_exists(name); };
}

// Sets only the kind and the name, so every other field keeps its default.
auto task(const char* name) {
    return [name](const DispatchFacts&, DispatchChoice& c) {
        c.kind = RunKind::task;
        c.name = name;
    };
}

auto call_at_once(const char* name) {
    return [name](const DispatchFacts&, DispatchChoice& c) {
        c.kind = RunKind::call_at_once;
        c.name = name;
    };
}

// The path is uppercased first, so "jpk.exe" in any letter case matches "JPK.EXE".
bool exe_contains(const DispatchFacts& f, std::string_view what) {
    return contains(upper_az(f.exe_path), what);
}

// The rules in the order they are tried; the comment is the marker's reason for being.
const std::vector<Rule>& rules() {
    // Built once on the first call and shared by every later call.
    static const std::vector<Rule> table = {
        /* 1 */ {marker("ROZODER.K13"),
                 [](const DispatchFacts&, DispatchChoice& c) {
                     c.kind = RunKind::task;
                     c.name = "Rozoder_KOD13";
                     c.notice = "Jest ROZODER.K13";
                 }},
        /* 2 */ {marker("KOREKTY.KAM"), task("Korekty_KAM")},
        /* 3 */ {marker("UZGODNIJ.FV"), task("Uzgodnij_FV")},
        /* 4 */
        {[](const DispatchFacts& f) {
             // Without stock_has_kod_cn this rule falls through. If ASSS_VAT.DBF also exists, rule
             // 5 then takes the run.
             return f.marker_exists("ASSS_CN.DBF") && f.stock_has_kod_cn;
         },
         task("rep_kod_cn")},
        /* 5 */ {marker("ASSS_VAT.DBF"), task("rep_vat")},
        /* 6 */
        {[](const DispatchFacts& f) { return f.marker_exists("2_ALL.TXT") && f.stock_has_kod_cn; },
         task("rep_2_all")},
        /* 7 */ {marker("REP_SWW.TXT"), task("rep_sww")},
        /* 8 */
        {[](const DispatchFacts& f) {
             // Both files must exist.
             return f.marker_exists("FV_ZAM\\XX1902XX.DBF") &&
                    f.marker_exists("FV_ZAM\\XX1902.DBF");
         },
         call_at_once("ADD_FV_ZAM_XX")},
        /* 9 */
        {[](const DispatchFacts& f) { return f.argument_count == 2; },
         [](const DispatchFacts&, DispatchChoice& c) {
             // Two arguments win over every later marker, such as REPCENAM.TXT, and the tables are
             // closed before this run.
             c.kind = RunKind::rivo2;
             c.name = "RIVO2_REP";
             c.close_tables_first = true;
         }},
        /* 10 */ {marker("REPCENAM.TXT"), task("rep_cenam")},
        /* 11 */ {marker("ZOOO.DBF"), task("rep_zo_W_zooo")},
        /* 12 */
        {[](const DispatchFacts& f) { return exe_contains(f, "JPK.EXE"); },
         [](const DispatchFacts&, DispatchChoice& c) {
             c.kind = RunKind::call_at_once;
             c.name = "JPK_VAT";
             c.reset_screen_after = true;
         }},
        /* 13 */
        {marker("PACK_AS.TXT"),
         [](const DispatchFacts&, DispatchChoice& c) {
             c.kind = RunKind::task;
             c.name = "Tampelus_as";
             // The marker is listed in delete_at_selection, whereas rules 17 to 19 list theirs in
             // delete_after.
             c.delete_at_selection = {"pack_as.txt"};
         }},
        /* 14 */
        {[](const DispatchFacts& f) { return exe_contains(f, "CDN.EXE"); },
         [](const DispatchFacts&, DispatchChoice& c) {
             c.kind = RunKind::cdn;
             c.name = "Rej_FVcdn";
             c.reset_screen_after = true;
         }},
        /* 15 */
        {marker("MAG_3_4.TXT"),
         [](const DispatchFacts&, DispatchChoice& c) {
             c.kind = RunKind::task;
             c.name = "Mag_3_4";
             c.delete_at_selection = {"mag_3_4.txt"};
         }},
        /* 16 */
        {marker("CZYTROB0.TXT"),
         [](const DispatchFacts& f, DispatchChoice& c) {
             c.kind = RunKind::task;
             c.name = "Czyt_ROB0";
             c.delete_at_selection = {"czytrob0.txt"};
             // SMALL.TXT is added to the list only when it exists.
             if (f.marker_exists("SMALL.TXT")) c.delete_at_selection.push_back("small.txt");
         }},
        /* 17 */
        {marker("WP_NA_WB.TXT"),
         [](const DispatchFacts&, DispatchChoice& c) {
             c.kind = RunKind::call_at_once;
             c.name = "WP_NA_WB";
             c.delete_after = {"wp_na_wb.txt"};
         }},
        /* 18 */
        {marker("SWW.---"),
         [](const DispatchFacts&, DispatchChoice& c) {
             c.kind = RunKind::call_at_once;
             c.name = "CZYSC_SWW";
             c.delete_after = {"sww.---"};
         }},
        /* 19 */
        {marker("NIP_KRAJ.---"),
         [](const DispatchFacts&, DispatchChoice& c) {
             c.kind = RunKind::call_at_once;
             c.name = "CZYSC_NIP_KRAJ";
             c.delete_after = {"nip_kraj.---"};
         }},
        /* 20 */ {marker("ASSS_BO.DBF"), task("Rep_CenaBO")},
        /* 21 */
        {[](const DispatchFacts& f) {
             // The company name is uppercased, so "Rivo" or "r i v o" matches. When ASSS.DBF
             // exists this rule steps aside and rule 22 takes the run.
             std::string name = upper_az(f.company_name);
             return (contains(name, "RIVO") || contains(name, "R I V O")) &&
                    !f.marker_exists("ASSS.DBF");
         },
         [](const DispatchFacts&, DispatchChoice& c) {
             c.kind = RunKind::task;
             c.name = "Rivo_REP";
             c.close_tables_first = true;
         }},
        /* 22 */ {marker("ASSS.DBF"), task("Rep_Cena")},
        // On Linux the program is installed on the PATH: started without arguments in a data
        // directory it runs the default task, as it does when it lies there.
        /* 23 */
        {[](const DispatchFacts& f) { return f.program_in_directory || f.argument_count == 0; },
         task("Rap_jaja")},
    };
    return table;
}

// Every task of the program: those of the rules above (but RIVO2_REP, which needs the two
// arguments of rule 9), and those only the first argument can name.
constexpr std::array kTasks = {
    "ROZODER_KOD13",
    "KOREKTY_KAM",
    "UZGODNIJ_FV",
    "REP_KOD_CN",
    "REP_VAT",
    "REP_2_ALL",
    "REP_SWW",
    "ADD_FV_ZAM_XX",
    "REP_CENAM",
    "REP_ZO_W_ZOOO",
    "JPK_VAT",
    "TAMPELUS_AS",
    "REJ_FVCDN",
    "MAG_3_4",
    "CZYT_ROB0",
    "WP_NA_WB",
    "CZYSC_SWW",
    "CZYSC_NIP_KRAJ",
    "REP_CENABO",
    "RIVO_REP",
    "REP_CENA",
    "RAP_JAJA",
    // named only on the command line
    "REP_TEZ",
    "KOREKTA_AS",
    "KOREKTA_AS2",
};

// A first argument that the sign-on has already served: it names no task.
bool serves_the_sign_on(const std::string& www) {
    // A period is any 5 characters with a dot in the third place, such as "03.26". The other
    // characters are not checked, so "ab.cd" also counts.
    bool period = www.size() == 5 && www[2] == '.';
    // These are prefix tests, so "30" counts as the maintenance level 3, and "cdx" counts like CD.
    return begins_with(www, "3") || begins_with(www, "888") || begins_with(upper_az(www), "CD") ||
           period;
}

}  // namespace

// Letter case is ignored. For example, "rap_jaja" matches RAP_JAJA, while RIVO2_REP is not in the
// list.
bool is_task(std::string_view name) {
    const std::string upper = upper_az(name);
    for (const char* task : kTasks)
        if (upper == task) return true;
    return false;
}

DispatchChoice choose_task(const DispatchFacts& facts) {
    const auto& table = rules();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].holds(facts)) continue;
        DispatchChoice choice;
        // The rule number is index + 1, matching the numbers written beside the table.
        choice.rule = static_cast<int>(i) + 1;
        table[i].choose(facts, choice);
        return choice;
    }
    DispatchChoice choice;
    // Rule 23 holds with no arguments and rule 9 with two. So this point is reached only when the
    // program is not in the directory and some other number of arguments was given.
    choice.rule = 24;
    if (!facts.www.empty() && !serves_the_sign_on(facts.www)) {
        // An unknown name is kept as given, in its own letter case, and marked not_a_task rather
        // than dropped. An empty or sign-on argument leaves the kind and the name at their
        // defaults.
        choice.kind = is_task(facts.www) ? RunKind::task : RunKind::not_a_task;
        choice.name = facts.www;
    }
    return choice;
}

}  // namespace vq5::app
