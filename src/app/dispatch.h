// The dispatch table: which one job a run does, chosen by the marker files in the data
// directory, the running program's name and the command-line arguments. The first rule whose
// condition holds decides; what is deleted around the job is part of the rule.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vq5::app {

// What the rules look at, gathered once after the start-up open.
struct DispatchFacts {
    std::function<bool(std::string_view)> marker_exists;  // FILE_X in the working directory
    bool stock_has_kod_cn = false;  // the table under alias AS has a field KOD_CN
    std::string company_name;       // FIRMA->NODB
    std::string exe_path;           // running program, Windows style (upper case, .EXE)
    int argument_count = 0;
    std::string www;                    // first argument as the run keeps it ("CD" for cd...)
    bool program_in_directory = false;  // vq5_tel(.exe) or the running program lies here
};

// How the chosen name is run.
enum class RunKind {
    task,          // DBF := name; called without arguments after the dispatch
    call_at_once,  // called at once; no task afterwards
    rivo2,         // all tables closed, RIVO2_REP with the two arguments cut to 3
    cdn,           // "Rej_FVcdn" (twice with arguments when ENOVA.TXT exists), screen reset
    none,          // rule 24 with an empty first argument
    not_a_task,    // rule 24 naming a procedure that is no task: refused, the run ends
};

struct DispatchChoice {
    int rule = 0;
    RunKind kind = RunKind::none;
    std::string name;
    std::string notice;               // shown for about one second before the task
    bool close_tables_first = false;  // the task opens what it needs itself
    bool reset_screen_after = false;
    std::vector<std::string> delete_at_selection;  // lower-case marker names
    std::vector<std::string> delete_after;
};

DispatchChoice choose_task(const DispatchFacts& facts);

// True for the names of the program's tasks, in any letter case: the jobs a run may do, which
// rule 24 lets the first argument name. Helper procedures (NEWROUND, TWORZ, IN_NET ...) are
// called by the tasks and the sign-on; started on their own they would act outside any job.
bool is_task(std::string_view name);

}  // namespace vq5::app
