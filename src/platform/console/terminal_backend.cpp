/*
 * Runs the console on a real terminal with curses. open checks the terminal and locale, starts
 * curses with raw input and colour pairs, and gives terminal_restore the earlier modes and reset
 * bytes so exit or a crash can hand the terminal back; the destructor hands it back itself and
 * clears that record. present and present_paced keep the last screen, which resize and read_key
 * redraw. read_key polls standard input, feeding raw bytes to the KeyDecoder until it yields a
 * key, the time runs out or an end is asked for.
 */
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "platform/console/terminal_backend.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "platform/console/terminal_check.h"
#include "platform/console/terminal_restore.h"
#include "platform/runtime/cp852.h"

namespace vq5 {

namespace {

// How long the rest of an escape sequence may take to arrive before a lone ESC counts as
// the Esc key.
constexpr int kEscapeWaitMs = 100;

// Empty when the terminal lacks the capability, so a missing one adds nothing to the reset bytes
// joined from several.
std::string terminfo_string(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    // Not a string capability of this terminal: null, or the pointer value -1.
    if (s == nullptr || reinterpret_cast<std::intptr_t>(s) == -1) return {};
    return s;
}

}  // namespace

struct TerminalBackend::Curses {
    SCREEN* screen = nullptr;
};

// The locale check also sets the process locale from the environment, which has to happen before
// newterm for curses to write UTF-8.
std::unique_ptr<TerminalBackend> TerminalBackend::open(std::string& error) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        error = "Program musi pracowac w terminalu (wejscie i wyjscie)";
        return nullptr;
    }
    if (auto problem = locale_problem()) {
        error = *problem;
        return nullptr;
    }
    // Read before curses changes anything: these are the modes terminal_restore puts back.
    termios before{};
    ::tcgetattr(STDIN_FILENO, &before);
    std::unique_ptr<TerminalBackend> t(new TerminalBackend);
    t->curses_ = std::make_unique<Curses>();
    // A null terminal type makes curses use TERM; on failure t is destroyed on return, and its
    // destructor does nothing because screen is still null.
    t->curses_->screen = newterm(nullptr, stdout, stdin);
    if (t->curses_->screen == nullptr) {
        const char* term = std::getenv("TERM");
        error = std::string("Nie mozna uruchomic terminala TERM=") + (term ? term : "");
        return nullptr;
    }
    set_term(t->curses_->screen);
    // Raw input: the break keys arrive as bytes rather than signals, and nothing typed is echoed.
    raw();
    noecho();
    nonl();
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    // With keypad off, escape sequences reach the KeyDecoder as bytes instead of becoming curses
    // key codes.
    keypad(stdscr, FALSE);
    curs_set(0);
    if (has_colors()) start_color();
    // COLORS and COLOR_PAIRS hold their values only after start_color; without colours the mode is
    // mono and for_each_pair sets up no pairs.
    t->mode_ = colour_mode(has_colors(), COLORS, COLOR_PAIRS);
    for_each_pair(t->mode_, [](const PairColours& p) {
        init_pair(static_cast<short>(p.pair), static_cast<short>(curses_colour(p.foreground)),
                  static_cast<short>(curses_colour(p.background)));
    });
    // The saved modes are those from before newterm; sgr0 gives plain attributes, cnorm the normal
    // cursor, rmcup leaves the full-screen mode.
    terminal_restore::remember(
        STDIN_FILENO, before,
        terminfo_string("sgr0") + terminfo_string("cnorm") + terminfo_string("rmcup"));
    erase();
    return t;
}

// endwin puts back the modes curses saved; forget then keeps the exit hook and crash handler from
// restoring a second time.
TerminalBackend::~TerminalBackend() {
    if (!curses_ || curses_->screen == nullptr) return;
    curs_set(1);
    endwin();
    terminal_restore::forget();
    delscreen(curses_->screen);
}

// Every cell is written on each call; wnoutrefresh and doupdate send the terminal only what
// changed.
void TerminalBackend::draw(const Screen& screen) {
    for (int row = 0; row < Screen::kRows; ++row) {
        for (int col = 0; col < Screen::kCols; ++col) {
            const Cell cell = screen.at(row, col);
            wchar_t text[2] = {static_cast<wchar_t>(console_glyph(cell.ch)), L'\0'};
            // A character not exactly one column wide would shift the rest of the row, so it shows
            // as '?'.
            if (::wcwidth(text[0]) != 1) text[0] = L'?';
            const CursesLook look = curses_look(cell.attr, mode_);
            attr_t flags = A_NORMAL;
            if (look.bold) flags |= A_BOLD;
            if (look.blink) flags |= A_BLINK;
            if (look.reverse) flags |= A_REVERSE;
            if (look.underline) flags |= A_UNDERLINE;
            cchar_t cc;
            setcchar(&cc, text, flags, static_cast<short>(look.pair), nullptr);
            mvwadd_wch(stdscr, row, col, &cc);
        }
    }
    const Cursor& c = screen.cursor();
    // A cursor just past the last column, such as column 80, shows on column 79.
    const bool shown = c.visible && Screen::inside(c.row, std::min(c.col, Screen::kCols - 1));
    if (shown) {
        curs_set(1);
        leaveok(stdscr, FALSE);
        wmove(stdscr, c.row, std::min(c.col, Screen::kCols - 1));
    } else {
        curs_set(0);
        // With the cursor hidden, curses may leave it wherever its last write ended.
        leaveok(stdscr, TRUE);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalBackend::present(const Screen& screen) {
    last_ = screen;
    have_last_ = true;
    pacer_.drawn(RefreshPacer::Clock::now());
    draw(screen);
}

void TerminalBackend::present_paced(const Screen& screen) {
    last_ = screen;
    have_last_ = true;
    // last_ holds the newest picture even when the pacer holds it back; read_key shows it before
    // waiting.
    if (pacer_.offer(RefreshPacer::Clock::now())) draw(last_);
}

void TerminalBackend::resize() {
    winsize ws{};
    // A failed or zero-size reading keeps curses' size, but the screen is still redrawn.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        resizeterm(ws.ws_row, ws.ws_col);
    }
    // The whole terminal is drawn anew: a larger window shows the screen at its top left.
    erase();
    // Makes the next update repaint everything, not only what curses thinks changed.
    clearok(curscr, TRUE);
    if (have_last_) {
        draw(last_);
    } else {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

// 0 when the time runs out, an end is asked for or the terminal is gone; otherwise a key code.
int TerminalBackend::read_key(std::optional<std::chrono::milliseconds> timeout,
                              Interrupts& interrupts) {
    using Clock = std::chrono::steady_clock;
    // Without a timeout wait_ms stays -1 and poll waits until something arrives.
    const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    // The picture the pacer held back is shown before the program waits.
    if (have_last_ && pacer_.take_pending(RefreshPacer::Clock::now())) draw(last_);
    for (;;) {
        if (interrupts.take_resize()) resize();
        if (interrupts.end_requested()) return 0;
        // Keys already decoded from an earlier read go out before another poll.
        if (const std::optional<int> key = decoder_.next()) return *key;
        int wait_ms = -1;
        if (timeout) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A deadline already past gives 0: poll returns at once and the n == 0 case ends the
            // call.
            wait_ms = static_cast<int>(std::max<long long>(0, left.count()));
        }
        // The rest of a started sequence gets its short wait, whatever the time limit.
        if (decoder_.pending()) wait_ms = kEscapeWaitMs;
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {interrupts.wake_fd(), POLLIN, 0}};
        // A negative wake_fd is left out of the poll.
        const int n = ::poll(fds, interrupts.wake_fd() >= 0 ? 2 : 1, wait_ms);
        if (n < 0) {
            // A signal cut the wait short; the next turn sees the resize or end it noted.
            if (errno == EINTR) continue;
            interrupts.request_end();
            return 0;
        }
        if (n == 0) {
            if (decoder_.pending()) {
                // The short wait ran out: next(true) settles the started sequence, so a lone ESC
                // becomes the Esc key.
                if (const std::optional<int> key = decoder_.next(true)) return *key;
                continue;
            }
            return 0;
        }
        if (fds[1].revents != 0) interrupts.drain();
        if (fds[0].revents != 0) {
            char buffer[256];
            // Up to 256 bytes a turn; the rest waits for the next poll.
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got > 0) {
                decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The terminal is gone: the same as a hang-up.
                interrupts.request_end();
                return 0;
            }
        }
    }
}

void TerminalBackend::discard_typeahead() {
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    // Both are cleared so a half-read sequence cannot join later input.
    decoder_.clear();
}

void TerminalBackend::beep() {
    ::beep();
}

}  // namespace vq5
