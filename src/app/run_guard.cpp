/*
 * Turns each way the run can end into a RunOutcome. A ProgramEnd passes its code through with no
 * report; a RuntimeError, any other std::exception or an unknown throw goes to failed, which adds
 * a short line to the error log through db::log_error and returns exit code 1 with a longer
 * report.
 */
#include "app/run_guard.h"

#include <exception>

#include "app/exit_codes.h"
#include "db/primitives/text_files.h"
#include "platform/runtime/date.h"
#include "platform/runtime/errors.h"
#include "state/station.h"

namespace vq5::app {

namespace {

std::string error_report(Session& s, const std::string& what) {
    std::string stack;
    for (const auto& name : s.procedures().call_stack())
        stack += (stack.empty() ? "" : " > ") + name;
    return format_dmy(s.clock().today()) + " stacja " +
           std::to_string(state::station_number(s.vars())) + " katalog " + s.paths().working_dir() +
           ": " + what + (stack.empty() ? "" : " [" + stack + "]");
}

RunOutcome failed(Session& s, const std::string& what) {
    db::log_error(s, "Blad programu, stacja " + std::to_string(state::station_number(s.vars())) +
                         ": " + what);
    return RunOutcome{kExitRuntimeError, error_report(s, what)};
}

}  // namespace

RunOutcome run_guarded(Session& s, const std::function<int()>& run) {
    try {
        return RunOutcome{run(), ""};
    } catch (const ProgramEnd& end) {
        return RunOutcome{end.code, ""};
    } catch (const RuntimeError& e) {
        return failed(s, e.what());
    } catch (const std::exception& e) {
        return failed(s, std::string("nieoczekiwany wyjatek: ") + e.what());
    } catch (...) {
        return failed(s, "nieoczekiwany wyjatek");
    }
}

}  // namespace vq5::app
