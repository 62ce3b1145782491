#include "app/program.h"

#include <cstdio>
#include <string>

#include "app/data_directory.h"
#include "platform/fs/exe_path.h"
#include "platform/fs/local_root.h"
#include "platform/runtime/errors.h"
#include "platform/session/session.h"

namespace vq5::app {

namespace {

// Until the console arrives the program speaks on standard error.
void say(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// The default task when nothing else is chosen.
constexpr const char* kDefaultTask = "RAP_JAJA";

}  // namespace

int run_program(int argc, char** argv) {
    Session session(fs::PathResolver(fs::current_directory(), fs::local_root_from_env()));
    auto exe = fs::running_exe_path();
    if (!is_data_directory(session.paths(), exe.ok() ? exe.value() : std::string())) {
        say("Katalog " + session.paths().working_dir() + " nie jest katalogiem danych");
        return kExitNotRunnable;
    }
    std::string task = argc > 1 ? argv[1] : kDefaultTask;
    try {
        session.procedures().set_unknown_handler(
            [](Session&, std::string_view name, Args&) -> Value {
                say("Brak zadania " + std::string(name) + " w tej wersji programu");
                throw ProgramEnd{kExitNotRunnable};
            });
        session.call(task);
        return kExitOrderly;
    } catch (const ProgramEnd& end) {
        return end.code;
    } catch (const RuntimeError& e) {
        say(std::string("Blad programu: ") + e.what());
        return kExitRuntimeError;
    }
}

}  // namespace vq5::app
