// The pieces of the terminal backend that need no terminal: colours on curses palettes of
// 16 and 8 colours and on monochrome terminals, the size check's message, and the signal
// handlers reaching the console (hang-up and SIGTERM end the run, break keys are ignored).
#include <signal.h>

#include <gtest/gtest.h>

#include <set>

#include "platform/console/headless_backend.h"
#include "platform/console/signals.h"
#include "platform/console/terminal_check.h"
#include "platform/console/terminal_palette.h"
#include "platform/runtime/errors.h"

namespace vq5 {
namespace {

TEST(TerminalPalette, ModesByWhatTheTerminalCanDo) {
    EXPECT_EQ(colour_mode(true, 256, 65536), ColourMode::sixteen);
    EXPECT_EQ(colour_mode(true, 16, 256), ColourMode::sixteen);
    EXPECT_EQ(colour_mode(true, 8, 64), ColourMode::eight);
    EXPECT_EQ(colour_mode(true, 16, 64), ColourMode::eight);
    EXPECT_EQ(colour_mode(false, 0, 0), ColourMode::mono);
}

TEST(TerminalPalette, EveryAttributeHasItsOwnLook) {
    // 16 colours: a pair per foreground and background, all within 1..128.
    std::set<int> pairs;
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            const CursesLook l = curses_look(make_attr(fg, bg), ColourMode::sixteen);
            EXPECT_FALSE(l.bold);
            EXPECT_GE(l.pair, 1);
            EXPECT_LE(l.pair, 128);
            pairs.insert(l.pair);
        }
    }
    EXPECT_EQ(pairs.size(), 128u);
    // 8 colours: 64 pairs 0..63, grey on black on the terminal's own pair 0, bright as bold.
    pairs.clear();
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 8; ++fg) {
            const CursesLook l = curses_look(make_attr(fg, bg), ColourMode::eight);
            EXPECT_LT(l.pair, 64);
            pairs.insert(l.pair);
        }
    }
    EXPECT_EQ(pairs.size(), 64u);
    EXPECT_EQ(curses_look(kDefaultAttr, ColourMode::eight).pair, 0);
    EXPECT_TRUE(curses_look(make_attr(kBrown + kBright, kBlack), ColourMode::eight).bold);
    int pair_count = 0;
    for_each_pair(ColourMode::eight, [&](const PairColours& p) {
        ++pair_count;
        EXPECT_EQ(curses_look(make_attr(p.foreground, p.background), ColourMode::eight).pair,
                  p.pair);
    });
    EXPECT_EQ(pair_count, 63);
    // Monochrome: light backgrounds reverse, bright is bold, blue on black underlines.
    EXPECT_TRUE(curses_look(kBlackOnGrey, ColourMode::mono).reverse);
    EXPECT_FALSE(curses_look(kDefaultAttr, ColourMode::mono).reverse);
    EXPECT_TRUE(curses_look(kWhiteOnBlack, ColourMode::mono).bold);
    EXPECT_TRUE(curses_look(make_attr(kBlue, kBlack), ColourMode::mono).underline);
    EXPECT_TRUE(curses_look(make_attr(kGrey, kRed, true), ColourMode::sixteen).blink);
    // PC red (4) is curses red (1); bright blue (9) is curses 12.
    EXPECT_EQ(curses_colour(kRed), 1);
    EXPECT_EQ(curses_colour(kBlue + kBright), 12);
    EXPECT_EQ(curses_colour(kBrown), 3);
}

TEST(TerminalCheck, SizeNeededIsNamed) {
    EXPECT_EQ(size_problem(25, 80), std::nullopt);
    EXPECT_EQ(size_problem(60, 200), std::nullopt);
    for (auto [rows, cols] : {std::pair{24, 80}, std::pair{25, 79}, std::pair{0, 0}}) {
        const auto message = size_problem(rows, cols);
        ASSERT_TRUE(message.has_value());
        EXPECT_NE(message->find(std::to_string(cols) + " x " + std::to_string(rows)),
                  std::string::npos);
        EXPECT_NE(message->find("80 x 25"), std::string::npos);
    }
}

TEST(Signals, HangUpAndTermEndTheRunBreakKeysDoNot) {
    for (int signo : {SIGHUP, SIGTERM}) {
        HeadlessConsole h;
        install_signal_handlers(h.console().interrupts());
        ::raise(SIGINT);  // ignored: the test goes on
        ::raise(SIGQUIT);
        EXPECT_FALSE(h.console().interrupts().end_requested());
        ::raise(SIGWINCH);
        EXPECT_TRUE(h.console().interrupts().take_resize());
        ::raise(signo);
        EXPECT_TRUE(h.console().interrupts().end_requested());
        EXPECT_THROW(h.console().poll_key(), ProgramEnd);
    }
    // A console gone: a signal reaches nothing (and does not crash).
    ::raise(SIGHUP);
    remove_signal_handlers();
}

}  // namespace
}  // namespace vq5
