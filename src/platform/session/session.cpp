#include "platform/session/session.h"

#include "platform/console/headless_backend.h"

namespace vq5 {

Session::Session(fs::PathResolver paths, std::unique_ptr<Clock> clock,
                 std::unique_ptr<Console> console)
    : paths_(std::move(paths)), clock_(std::move(clock)), console_(std::move(console)) {
    if (!console_) console_ = make_headless_console().console;
    // Keys bound to procedures (Alt+K opens the calculator in an entry form) call them by name.
    console_->set_procedure_caller([this](std::string_view name) { call(name); });
}

}  // namespace vq5
