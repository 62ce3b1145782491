// The dispatch table picks one job: the first rule that holds wins, whatever later rules say,
// and each rule deletes its marker at the moment that keeps an interrupted run from repeating
// or losing the job.
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/runtime/text.h"

namespace vq5::app {
namespace {

// The defaults are no markers, no arguments, the program in the folder and a company name without
// RIVO; as the first case shows, they reach rule 23 and Rap_jaja.
struct Station {
    std::set<std::string> markers;  // upper case, as FILE_X finds them in any case
    int args = 0;
    std::string www;
    std::string exe = "/USR/LOCAL/BIN/VQ5_TEL.EXE";
    std::string company = "FERMA KURA";
    bool kod_cn = false;
    bool program_here = true;
};

// Each builder starts from the defaults and changes one fact, so each case shows which fact moves
// the choice.
Station with_markers(std::set<std::string> markers) {
    Station s;
    s.markers = std::move(markers);
    return s;
}

// `count` is the number of arguments and `www` the text of the first one.
Station with_args(int count, std::string www, std::set<std::string> markers = {}) {
    Station s = with_markers(std::move(markers));
    s.args = count;
    s.www = std::move(www);
    return s;
}

Station with_exe(std::string exe, std::set<std::string> markers = {}) {
    Station s = with_markers(std::move(markers));
    s.exe = std::move(exe);
    return s;
}

Station with_company(std::string company, std::set<std::string> markers = {}) {
    Station s = with_markers(std::move(markers));
    s.company = std::move(company);
    return s;
}

// With the program away from the folder, one argument reaches rule 24 and names the job itself,
// while no argument falls back to rule 23.
Station elsewhere(int count, std::string www) {
    Station s = with_args(count, std::move(www));
    s.program_here = false;
    return s;
}

Station with_kod_cn(std::set<std::string> markers) {
    Station s = with_markers(std::move(markers));
    s.kod_cn = true;
    return s;
}

// The marker look-up upper-cases the asked name, so a name asked in any case finds a marker stored
// upper case. The lambda holds `s` by reference and is used only inside this call.
DispatchChoice choose(const Station& s) {
    DispatchFacts f;
    f.marker_exists = [&](std::string_view name) { return s.markers.count(upper_az(name)) != 0; };
    f.stock_has_kod_cn = s.kod_cn;
    f.company_name = s.company;
    f.exe_path = s.exe;
    f.argument_count = s.args;
    f.www = s.www;
    f.program_in_directory = s.program_here;
    return choose_task(f);
}

TEST(Dispatch, FirstRuleThatHoldsWins) {
    struct Case {
        const char* what;
        Station setup;
        int rule;
        RunKind kind;
        const char* name;
    };
    // Some cases show an order: two arguments give rule 9 although REPCENAM.TXT and ASSS.DBF are
    // there. ASSS_CN.DBF without KOD_CN lets ASSS_VAT.DBF give rule 5. One FV_ZAM file is not
    // enough for rule 8. A company with R I V O in any case or spacing gives rule 22 with ASSS.DBF
    // and rule 21 without it.
    const Case cases[] = {
        {"default run", Station(), 23, RunKind::task, "Rap_jaja"},
        {"ZOOO before JPK.EXE", with_exe("C:\\JPK.EXE", {"ZOOO.DBF"}), 11, RunKind::task,
         "rep_zo_W_zooo"},
        {"JPK.EXE alone", with_exe("/OPT/JPK.EXE"), 12, RunKind::call_at_once, "JPK_VAT"},
        {"two arguments", with_args(2, "fv"), 9, RunKind::rivo2, "RIVO2_REP"},
        {"REP_SWW before two arguments", with_args(2, "fv", {"REP_SWW.TXT"}), 7, RunKind::task,
         "rep_sww"},
        {"two arguments beat rules 10-23", with_args(2, "a", {"REPCENAM.TXT", "ASSS.DBF"}), 9,
         RunKind::rivo2, "RIVO2_REP"},
        {"ASSS_CN without KOD_CN goes on", with_markers({"ASSS_CN.DBF", "ASSS_VAT.DBF"}), 5,
         RunKind::task, "rep_vat"},
        {"ASSS_CN with KOD_CN", with_kod_cn({"ASSS_CN.DBF"}), 4, RunKind::task, "rep_kod_cn"},
        {"R I V O with ASSS", with_company("Ferma r i v o", {"ASSS.DBF"}), 22, RunKind::task,
         "Rep_Cena"},
        {"RIVO without ASSS", with_company("rivo sp"), 21, RunKind::task, "Rivo_REP"},
        {"both FV_ZAM files", with_markers({"FV_ZAM\\XX1902XX.DBF", "FV_ZAM\\XX1902.DBF"}), 8,
         RunKind::call_at_once, "ADD_FV_ZAM_XX"},
        {"one FV_ZAM file", with_markers({"FV_ZAM\\XX1902.DBF"}), 23, RunKind::task, "Rap_jaja"},
        {"CDN.EXE", with_exe("C:\\CDN.EXE"), 14, RunKind::cdn, "Rej_FVcdn"},
        {"marker over program", with_markers({"ROZODER.K13", "KOREKTY.KAM"}), 1, RunKind::task,
         "Rozoder_KOD13"},
        {"argument names task", elsewhere(1, "Rap_Jaja"), 24, RunKind::task, "Rap_Jaja"},
        {"started bare elsewhere", elsewhere(0, ""), 23, RunKind::task, "Rap_jaja"},
    };
    // Each field is checked on its own and tagged with the case's text, so a failure names its
    // case.
    for (const auto& c : cases) {
        DispatchChoice got = choose(c.setup);
        EXPECT_EQ(got.rule, c.rule) << c.what;
        EXPECT_EQ(got.kind, c.kind) << c.what;
        EXPECT_EQ(got.name, c.name) << c.what;
    }
}

// PACK_AS.TXT goes the moment its job is chosen and WP_NA_WB.TXT only after the job. The names to
// delete come back lower case although the station holds them upper case. CZYTROB0.TXT with
// SMALL.TXT deletes both at selection, in that order.
TEST(Dispatch, MarkersDeletedAtTheRightMoment) {
    DispatchChoice pack = choose(with_markers({"PACK_AS.TXT"}));
    EXPECT_EQ(pack.delete_at_selection, std::vector<std::string>{"pack_as.txt"});
    EXPECT_TRUE(pack.delete_after.empty());

    DispatchChoice wp = choose(with_markers({"WP_NA_WB.TXT"}));
    EXPECT_TRUE(wp.delete_at_selection.empty());
    EXPECT_EQ(wp.delete_after, std::vector<std::string>{"wp_na_wb.txt"});

    DispatchChoice rob0 = choose(with_markers({"CZYTROB0.TXT", "SMALL.TXT"}));
    EXPECT_EQ(rob0.delete_at_selection, (std::vector<std::string>{"czytrob0.txt", "small.txt"}));

    // ROZODER.K13 also carries a notice to show, and two arguments ask for the tables to be closed
    // first.
    DispatchChoice k13 = choose(with_markers({"ROZODER.K13"}));
    EXPECT_EQ(k13.notice, "Jest ROZODER.K13");
    EXPECT_TRUE(choose(with_args(2, "fv")).close_tables_first);
}

// Whatever job a rule chooses, the first argument may name it as well (rule 9 excepted: its
// job needs the two arguments).
TEST(Dispatch, EveryJobOfTheRulesIsATask) {
    // There are 22 stations, one per rule from 1 to 23 except 9; the set of rules must reach the
    // same size, so no two stations share a rule.
    const Station stations[] = {
        with_markers({"ROZODER.K13"}),
        with_markers({"KOREKTY.KAM"}),
        with_markers({"UZGODNIJ.FV"}),
        with_kod_cn({"ASSS_CN.DBF"}),
        with_markers({"ASSS_VAT.DBF"}),
        with_kod_cn({"2_ALL.TXT"}),
        with_markers({"REP_SWW.TXT"}),
        with_markers({"FV_ZAM\\XX1902XX.DBF", "FV_ZAM\\XX1902.DBF"}),
        with_markers({"REPCENAM.TXT"}),
        with_markers({"ZOOO.DBF"}),
        with_exe("C:\\JPK.EXE"),
        with_markers({"PACK_AS.TXT"}),
        with_exe("C:\\CDN.EXE"),
        with_markers({"MAG_3_4.TXT"}),
        with_markers({"CZYTROB0.TXT"}),
        with_markers({"WP_NA_WB.TXT"}),
        with_markers({"SWW.---"}),
        with_markers({"NIP_KRAJ.---"}),
        with_markers({"ASSS_BO.DBF"}),
        with_company("RIVO"),
        with_markers({"ASSS.DBF"}),
        Station(),
    };
    std::set<int> rules;
    for (const Station& st : stations) {
        const DispatchChoice got = choose(st);
        rules.insert(got.rule);
        EXPECT_TRUE(is_task(got.name)) << "rule " << got.rule << ": " << got.name;
    }
    EXPECT_EQ(rules.size(), std::size(stations)) << "each station reaches a rule of its own";
}

// Rule 24 passes the first argument on unchanged, its case kept. Only names that is_task knows run
// as tasks: sign-on procedures, helpers, site hooks, RIVO2_REP and Rap_jajaX, which only begins
// with a task's name, give not_a_task.
TEST(Dispatch, Rule24RunsOnlyTasks) {
    struct Case {
        const char* www;
        RunKind kind;
    };
    const Case cases[] = {
        {"Rap_Jaja", RunKind::task},          {"korekta_as2", RunKind::task},
        {"REP_TEZ", RunKind::task},           {"JPK_VAT", RunKind::task},
        {"tworz", RunKind::not_a_task},       {"in_net", RunKind::not_a_task},
        {"NEWROUND", RunKind::not_a_task},    {"OUT_NET", RunKind::not_a_task},
        {"Gazetka1", RunKind::not_a_task},    {"AUTO_GG", RunKind::not_a_task},
        {"RIVO2_REP", RunKind::not_a_task},   {"Rap_jajaX", RunKind::not_a_task},
        {"MIESIAC_JAJ", RunKind::not_a_task},
    };
    for (const Case& c : cases) {
        const DispatchChoice got = choose(elsewhere(1, c.www));
        EXPECT_EQ(got.rule, 24) << c.www;
        EXPECT_EQ(got.kind, c.kind) << c.www;
        EXPECT_EQ(got.name, c.www) << c.www;
    }
}

// Arguments of digits, letters or a dotted month still match rule 24, but give RunKind::none, so
// no job runs.
TEST(Dispatch, SignOnArgumentsRunNoTaskAtRule24) {
    for (const char* www : {"3", "30", "888", "CD", "05.24", "13.24"}) {
        DispatchChoice got = choose(elsewhere(1, www));
        EXPECT_EQ(got.rule, 24) << www;
        EXPECT_EQ(got.kind, RunKind::none) << www;
    }
}

}  // namespace
}  // namespace vq5::app
