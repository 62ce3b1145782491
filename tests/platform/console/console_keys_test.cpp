// The console's keyboard over the headless backend: waits with and without a time limit on
// simulated time, the keyboard buffer and the last key, type-ahead, hot keys in the waits of
// forms and menus, and the end of the run asked by a hang-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/headless_backend.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/errors.h"

namespace vq5 {
namespace {

TEST(ConsoleKeys, WaitsUseSimulatedTime) {
    HeadlessConsole h;
    Console& c = h.console();
    h.keys().pause(0.3);
    h.keys().press('a');
    EXPECT_EQ(c.wait_key_for(0.5), 'a');  // half seconds work
    EXPECT_EQ(h.keys().elapsed_ms(), 300);
    EXPECT_EQ(c.wait_key_for(2), 0);  // nothing scripted: the whole time passes
    EXPECT_EQ(h.keys().elapsed_ms(), 2300);
    h.keys().pause(10);
    h.keys().press('b');
    EXPECT_EQ(c.wait_key_for(4), 0);
    EXPECT_EQ(c.poll_key(), 0);  // the person still does nothing
    EXPECT_EQ(c.wait_key(), 'b');
    EXPECT_EQ(h.keys().elapsed_ms(), 2300 + 10000);
    EXPECT_EQ(c.last_key(), 'b');
    EXPECT_THROW(c.wait_key(), ScriptExhausted);
}

TEST(ConsoleKeys, LastKeyBufferAndNextKey) {
    HeadlessConsole h;
    Console& c = h.console();
    h.keys().press({'x', 'y'});
    EXPECT_EQ(c.next_key(), 'x');
    EXPECT_EQ(c.next_key(), 'x');  // left in place
    EXPECT_EQ(c.last_key(), 0);
    EXPECT_EQ(c.poll_key(), 'x');
    EXPECT_EQ(c.poll_key(), 'y');
    EXPECT_EQ(c.poll_key(), 0);
    EXPECT_EQ(c.last_key(), 'y');  // a read that found nothing leaves it

    // Keys put into the buffer replace what waited there, typed ahead or put there before,
    // and come before later typing.
    h.keys().press('w');
    h.keys().pause(1);
    h.keys().press('z');
    c.keyboard("55");
    c.keyboard(std::vector<int>{key::kEnter, '1', '2'});
    EXPECT_EQ(c.wait_key(), key::kEnter);
    EXPECT_EQ(c.wait_key(), '1');
    c.keyboard("9");
    EXPECT_EQ(c.wait_key(), '9');
    EXPECT_EQ(c.wait_key(), 'z');
}

TEST(ConsoleKeys, DiscardingTypeAheadDropsKeysAlreadyTyped) {
    HeadlessConsole h;
    Console& c = h.console();
    h.keys().press({'a', 'b'});
    h.keys().pause(1);
    h.keys().press('c');
    c.keyboard("q");
    c.clear_typeahead();
    EXPECT_EQ(c.wait_key(), 'c');
}

TEST(ConsoleKeys, EveryReadShowsTheScreenFirst) {
    HeadlessConsole h;
    Console& c = h.console();
    c.say(2, 3, "abc");
    h.keys().press('k');
    std::string seen;
    h.keys().on_read([&](const Screen& s) { seen = s.text(2, 3, 3); });
    c.wait_key();
    EXPECT_EQ(seen, "abc");
    const int presents = h.keys().presents();
    c.poll_key();
    EXPECT_EQ(h.keys().presents(), presents);  // nothing changed: nothing drawn
}

TEST(ConsoleKeys, HotKeysRunInWaitStatesOnly) {
    HeadlessConsole h;
    Console& c = h.console();
    std::vector<std::string> called;
    c.set_procedure_caller([&](std::string_view name) {
        called.emplace_back(name);
        // A procedure may switch its own key off while it runs.
        c.set_key(key::kAltK, "");
    });
    c.set_key(key::kAltK, "KALK");
    EXPECT_EQ(c.key_procedure(key::kAltK), "KALK");
    h.keys().press({key::kAltK, 'a', key::kAltK, 'b'});
    EXPECT_EQ(c.wait_state_key(), 'a');
    EXPECT_EQ(called, std::vector<std::string>{"KALK"});
    EXPECT_EQ(c.wait_state_key(), key::kAltK);  // unbound now: an ordinary key
    c.set_key(key::kAltK, "KALK");
    h.keys().press(key::kAltK);
    EXPECT_EQ(c.wait_key(), 'b');
    EXPECT_EQ(c.wait_key(), key::kAltK);  // a plain key read does not run it
    EXPECT_EQ(called.size(), 1u);
}

TEST(ConsoleKeys, HangUpEndsTheRunOnceThenEverythingIsEsc) {
    HeadlessConsole h;
    Console& c = h.console();
    h.keys().press('a');
    h.keys().pause(5);
    h.keys().hang_up();
    h.keys().press('b');
    EXPECT_EQ(c.wait_key(), 'a');
    try {
        c.wait_key_for(30);
        FAIL() << "no end";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.code, kEndedBySignalExitCode);
    }
    EXPECT_EQ(h.keys().elapsed_ms(), 5000);
    // While the run unwinds nothing waits: reads give Esc at once, keys or not.
    EXPECT_EQ(c.wait_key(), key::kEsc);
    EXPECT_EQ(c.wait_key_for(100), key::kEsc);
    EXPECT_EQ(c.poll_key(), key::kEsc);
    EXPECT_EQ(c.next_key(), key::kEsc);
    EXPECT_EQ(c.last_key(), key::kEsc);
    EXPECT_EQ(h.keys().elapsed_ms(), 5000);
}

TEST(ConsoleKeys, EndAskedBeforeAReadIsRaisedByIt) {
    HeadlessConsole h;
    Console& c = h.console();
    c.keyboard("x");
    c.interrupts().request_end();  // what the SIGTERM handler does
    EXPECT_THROW(c.poll_key(), ProgramEnd);
    EXPECT_EQ(c.poll_key(), key::kEsc);
}

}  // namespace
}  // namespace vq5
