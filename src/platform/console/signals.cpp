#include "platform/console/signals.h"

#include <signal.h>

#include <atomic>

#include "platform/console/terminal_restore.h"

namespace vq5 {

namespace {

// What the handlers reach: the only way a signal can get to the run's console.
std::atomic<Interrupts*> g_interrupts{nullptr};

constexpr int kEndSignals[] = {SIGHUP, SIGTERM};
constexpr int kIgnored[] = {SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

extern "C" void on_end(int) {
    if (Interrupts* i = g_interrupts.load()) i->request_end();
}

extern "C" void on_resize(int) {
    if (Interrupts* i = g_interrupts.load()) i->note_resize();
}

extern "C" void on_crash(int signo) {
    terminal_restore::restore_now();
    // The handler was reset on entry: the signal raised again takes its default action
    // (core dump, exit status) once this handler returns.
    ::raise(signo);
}

void set(int signo, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    ::sigaction(signo, &sa, nullptr);
}

}  // namespace

void install_signal_handlers(Interrupts& interrupts) {
    g_interrupts.store(&interrupts);
    for (int s : kEndSignals) set(s, on_end, SA_RESTART);
    set(SIGWINCH, on_resize, SA_RESTART);
    for (int s : kIgnored) set(s, SIG_IGN, 0);
    for (int s : kCrashSignals) set(s, on_crash, SA_RESETHAND);
}

void remove_signal_handlers() {
    for (int s : kEndSignals) set(s, SIG_DFL, 0);
    set(SIGWINCH, SIG_DFL, 0);
    for (int s : kIgnored) set(s, SIG_DFL, 0);
    for (int s : kCrashSignals) set(s, SIG_DFL, 0);
    g_interrupts.store(nullptr);
}

void detach_signal_handlers(const Interrupts& interrupts) noexcept {
    Interrupts* expected = const_cast<Interrupts*>(&interrupts);
    g_interrupts.compare_exchange_strong(expected, nullptr);
}

}  // namespace vq5
