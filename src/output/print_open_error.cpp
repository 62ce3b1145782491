#include "output/print_open_error.h"

#include "ui/message_window.h"

namespace vq5::output {

std::string open_error_description(std::string_view name) {
    return "Open Error: " + std::string(name);
}

bool open_with_retry(Session& s, std::string_view name,
                     const std::function<fs::Status()>& attempt) {
    Console& console = s.console();
    for (int tries = 1;; ++tries) {
        const fs::Status opened = attempt();
        if (opened.ok()) return true;
        if (console.interrupts().end_requested()) return false;
        console.beep();
        // Red, until a key: the user reads what failed before being asked.
        ui::OKNO_(console, open_error_description(name), Value::number(0));
        const std::string question = "Blad " + std::to_string(opened.error().sys_errno) +
                                     ", proba " + std::to_string(tries) + ". Ponowic ?";
        if (!ui::OKNO(console, question, "T") || console.interrupts().end_requested()) {
            return false;
        }
    }
}

}  // namespace vq5::output
