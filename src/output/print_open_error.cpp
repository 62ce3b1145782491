/*
 * Repeats an open attempt, reporting each failure and asking whether to try again.
 * open_report_with_retry supplies the attempt for a report file; the printer opening supplies its
 * own.
 */
#include "output/print_open_error.h"

#include "ui/message_window.h"

namespace vq5::output {

std::string open_error_description(std::string_view name) {
    return "Open Error: " + std::string(name);
}

bool open_with_retry(Session& s, std::string_view name,
                     const std::function<fs::Status()>& attempt) {
    Console& console = s.console();
    // tries counts from 1 and has no upper limit: only the user's answer or the end of the run
    // stops the loop.
    for (int tries = 1;; ++tries) {
        const fs::Status opened = attempt();
        if (opened.ok()) return true;
        // This is checked before any message, so no window appears while the run is ending.
        if (console.interrupts().end_requested()) return false;
        console.beep();
        // Red, until a key: the user reads what failed before being asked.
        ui::OKNO_(console, open_error_description(name), Value::number(0));
        // For example, a second failure with errno 2 asks "Blad 2, proba 2. Ponowic ?".
        const std::string question = "Blad " + std::to_string(opened.error().sys_errno) +
                                     ", proba " + std::to_string(tries) + ". Ponowic ?";
        // "T" is the preset answer. The end of the run is checked again because it may have been
        // requested while the question waited.
        if (!ui::OKNO(console, question, "T") || console.interrupts().end_requested()) {
            return false;
        }
    }
}

std::optional<fs::SharedFile> open_report_with_retry(Session& s, std::string_view file) {
    std::optional<fs::SharedFile> in;
    const bool opened = open_with_retry(s, file, [&]() -> fs::Status {
        // The path is resolved again on every try.
        fs::Result<std::string> path = s.paths().resolve(file);
        if (!path) return path.error();
        fs::Result<fs::SharedFile> f =
            fs::SharedFile::open(path.value(), fs::ShareMode::shared, fs::Access::read_only);
        if (!f) return f.error();
        in = std::move(f.value());
        return {};
    });
    if (!opened) return std::nullopt;
    return in;
}

}  // namespace vq5::output
