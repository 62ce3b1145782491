// A small program built from the console pieces for the end-to-end test in a real terminal:
// a double frame with Polish letters and the PC arrow glyphs, the code of every key pressed,
// and the message window and question on keys m and q. Esc ends it; '!' makes it crash, so
// the test can see the terminal given back after a crash too. Ends like the program does:
// 2 when the terminal cannot be used, 3 after a hang-up or SIGTERM; with CONSOLE_PROBE_END_FILE
// set it also writes "END=<code>" there, for a test whose terminal is gone.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console/console.h"
#include "platform/console/key_codes.h"
#include "platform/console/signals.h"
#include "platform/console/terminal_backend.h"
#include "platform/console/terminal_check.h"
#include "platform/runtime/errors.h"
#include "ui/message_window.h"

namespace {

void draw(vq5::Console& c) {
    c.set_colour("");
    c.clear_screen();
    c.say(0, 0, "PID=" + std::to_string(::getpid()) + ";");
    c.set_colour("W+/B");
    c.clear(vq5::Rect{2, 4, 8, 44});
    c.frame(vq5::Rect{2, 4, 8, 44}, vq5::FrameStyle::double_line);
    // "Zazolc gesla jazn" with its Polish letters, in code page 852.
    c.say(4, 8, "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4");
    c.say(6, 8, "Strzalki: \x18\x19\x1B\x1A");
    c.set_colour("");
    c.say(24, 0, "Esc-Wyjscie  m-komunikat  q-pytanie");
}

}  // namespace

int main() {
    if (const auto problem = vq5::terminal_problem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 2;
    }
    std::string error;
    auto backend = vq5::TerminalBackend::open(error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    int code = 0;
    {
        vq5::Console console(std::move(backend));
        vq5::install_signal_handlers(console.interrupts());
        try {
            draw(console);
            for (;;) {
                const int key = console.wait_key();
                console.say(12, 6, "KEY=" + std::to_string(key) + ";      ");
                if (key == vq5::key::kEsc) break;
                if (key == '!') std::abort();
                if (key == 'm') vq5::ui::OKNO_(console, "Komunikat", vq5::Value::number(0));
                if (key == 'q' && vq5::ui::OKNO(console, "Czy zakonczyc?", "N")) break;
            }
        } catch (const vq5::ProgramEnd& end) {
            code = end.code;
        }
    }
    // The handlers stay to the end: a hang-up often comes twice (the terminal, then its
    // shell going), and the second must not kill the program while it finishes.
    if (const char* end_file = std::getenv("CONSOLE_PROBE_END_FILE")) {
        if (FILE* f = std::fopen(end_file, "w")) {
            std::fprintf(f, "END=%d\n", code);
            std::fclose(f);
        }
    }
    return code;
}
