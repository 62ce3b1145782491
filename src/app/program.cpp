/*
 * Runs one station run from the command line to the exit code. Help, version and a malformed
 * command line are answered at once; a run first checks the data directory, then builds a headless
 * or terminal console, a session around it and the procedure registry, and runs MAIN under
 * run_guarded. Afterwards the tables are closed, the signal handlers detached and the session
 * destroyed, and only then are the last message and any failure written to standard error, with a
 * failure also appended to the station log.
 */
#include "app/program.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/data_directory.h"
#include "app/main_run.h"
#include "app/run_guard.h"
#include "app/unattended_log.h"
#include "platform/console/headless_backend.h"
#include "platform/console/signals.h"
#include "platform/console/terminal_backend.h"
#include "platform/console/terminal_check.h"
#include "platform/fs/exe_path.h"
#include "platform/fs/folders.h"
#include "platform/fs/local_root.h"
#include "platform/runtime/cp852.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "platform/runtime/version.h"
#include "platform/session/session.h"

namespace vq5::app {

namespace {

// Before the console takes the terminal over, and after it gave it back.
void say(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Written to the station's own folder, so a person can tell later what happened.
void write_station_log(const std::string& local_root, const std::string& report) {
    std::error_code ec;
    // The error_code overload keeps a folder that cannot be made from throwing; the stream below
    // then fails to open and the line is lost, but the caller still prints the failure.
    std::filesystem::create_directories(local_root, ec);
    // Opened for appending, so reports from earlier runs stay in the file.
    std::ofstream(local_root + "/vq5_tel.log", std::ios::app) << report << "\n";
}

}  // namespace

int run_program(int argc, char** argv) {
    const CommandLine line = read_command_line(argc, argv);
    switch (line.ask) {
        case CommandLine::Ask::help: std::fputs(kTelHelp, stdout); return kExitOrderly;
        case CommandLine::Ask::version: std::printf("vq5_tel %s\n", kVersion); return kExitOrderly;
        case CommandLine::Ask::wrong:
            say("vq5_tel: " + line.error + "\nTry 'vq5_tel --help'.");
            return kExitNotRunnable;
        case CommandLine::Ask::run: break;
    }
    // Both the data-directory check and the station log below go through this resolver.
    fs::PathResolver paths(fs::current_directory(), fs::local_root_from_env());
    auto exe = fs::running_exe_path();
    std::string exe_path = exe.ok() ? exe.value() : std::string();
    if (!is_data_directory(paths, exe_path)) {
        say("Katalog " + paths.working_dir() + " nie jest katalogiem danych");
        return kExitNotRunnable;
    }
    std::unique_ptr<ConsoleBackend> backend;
    if (line.unattended) {
        backend = std::make_unique<HeadlessBackend>();
    } else {
        // Checked before the terminal is opened, so the problem still reaches plain standard
        // error.
        if (auto problem = terminal_problem()) {
            say(*problem);
            return kExitNotRunnable;
        }
        std::string error;
        backend = TerminalBackend::open(error);
        if (!backend) {
            say(error);
            return kExitNotRunnable;
        }
    }
    auto console = std::make_unique<Console>(std::move(backend));
    install_signal_handlers(console->interrupts());
    auto session =
        std::make_unique<Session>(paths, std::make_unique<SystemClock>(), std::move(console));
    if (line.unattended) {
        Session* s = session.get();
        // The lambda holds a raw pointer to the session; session.reset() below destroys the
        // console with it, so the lambda is not used after that.
        s->console().set_unattended([s](std::string_view text) {
            const std::string logged =
                unattended_line(s->clock().today(), s->clock().seconds_of_day(), text);
            std::fputs(logged.c_str(), stderr);
        });
    }
    // Registered before MAIN, because MAIN and the tasks call procedures by name.
    register_all_procedures(session->procedures());

    const std::vector<std::string>& args = line.args;
    // run_guarded catches every exception, so the clean-up below runs on each way the run can end.
    const RunOutcome outcome =
        run_guarded(*session, [&] { return MAIN(*session, args, exe_path); });
    const int code = outcome.code;
    const std::string& failure = outcome.failure;
    (void)session->areas().close_all();
    session->areas().select(1);
    // Detached while the console whose interrupts the handlers use still exists.
    detach_signal_handlers(session->console().interrupts());
    // An unattended run has logged every message already, this one too.
    const std::string last_message =
        line.unattended ? std::string() : trim(session->console().last_message());
    session.reset();  // gives the terminal back
    // Standard error may be a pipe nobody reads any more: the end goes on regardless.
    std::signal(SIGPIPE, SIG_IGN);
    // The console keeps code page 852 text; it is converted to UTF-8 for the terminal.
    if (!last_message.empty()) say(cp852_to_utf8(last_message));
    if (!failure.empty()) {
        // failure is set only for exit code 1, when run_guarded caught an error.
        write_station_log(paths.local_root(), failure);
        say("Blad programu: " + failure);
    }
    return code;
}

}  // namespace vq5::app
