/*
 * Plays a script of keys, pauses and hang-ups to the console. read_key takes events from the front
 * of a queue, and a pause adds to elapsed_ms_ without any real waiting. present keeps a copy of
 * each shown screen for the hooks and the tests. A pause longer than a wait's limit is cut short
 * by that limit and stays at the front of the queue, so the next wait goes on spending it.
 */
#include "platform/console/headless_backend.h"

#include <cmath>
#include <limits>

namespace vq5 {

void HeadlessBackend::type(std::string_view bytes) {
    // The byte goes through unsigned char so that bytes above 127 become keys 128 to 255, not
    // negative codes.
    for (char c : bytes) press(static_cast<unsigned char>(c));
}

void HeadlessBackend::press(int key) {
    script_.push_back(Event{Event::Kind::key, key, 0});
}

void HeadlessBackend::press(std::initializer_list<int> keys) {
    for (int k : keys) press(k);
}

void HeadlessBackend::pause(double seconds) {
    script_.push_back(Event{Event::Kind::pause, 0, std::llround(seconds * 1000.0)});
}

void HeadlessBackend::hang_up() {
    script_.push_back(Event{Event::Kind::end, 0, 0});
}

void HeadlessBackend::present(const Screen& screen) {
    shown_ = screen;
    ++presents_;
    if (on_present_) on_present_(screen);
}

int HeadlessBackend::read_key(std::optional<std::chrono::milliseconds> timeout,
                              Interrupts& interrupts) {
    if (on_read_) on_read_(shown_);
    constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();
    // Without a time limit a wait can use up any number of pauses in one go. With a limit, for
    // example 500 ms against a 2000 ms pause, 500 ms pass, 1500 ms stay in the script and 0 comes
    // back as no key.
    std::int64_t remaining = timeout ? timeout->count() : kForever;
    for (;;) {
        if (interrupts.end_requested()) return 0;
        if (script_.empty()) {
            // With a time limit, an empty script counts as the whole limit passing with no key.
            if (!timeout) throw ScriptExhausted();
            elapsed_ms_ += remaining;
            return 0;
        }
        Event& e = script_.front();
        switch (e.kind) {
            case Event::Kind::key: {
                const int key = e.key;
                script_.pop_front();
                return key;
            }
            case Event::Kind::end:
                script_.pop_front();
                interrupts.request_end();
                return 0;
            case Event::Kind::pause:
                if (e.ms > remaining) {
                    e.ms -= remaining;
                    elapsed_ms_ += remaining;
                    return 0;
                }
                elapsed_ms_ += e.ms;
                remaining -= e.ms;
                script_.pop_front();
                if (remaining == 0 && timeout) return 0;
                break;
        }
    }
}

void HeadlessBackend::discard_typeahead() {
    while (!script_.empty() && script_.front().kind == Event::Kind::key) script_.pop_front();
}

HeadlessParts make_headless_console() {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend* keys = backend.get();
    return HeadlessParts{std::make_unique<Console>(std::move(backend)), keys};
}

// backend_ is declared before console_, so it is set before console_ takes ownership of the same
// object.
HeadlessConsole::HeadlessConsole()
    : backend_(new HeadlessBackend), console_(std::unique_ptr<ConsoleBackend>(backend_)) {}

}  // namespace vq5
