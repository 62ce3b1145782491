// The message window and the yes/no question: where and in which colours they draw, how
// long they wait, what they put back, and that colour and cursor are as they were after.
#include "ui/message_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/console/headless_backend.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/errors.h"
#include "ui/message_area.h"

namespace vq5::ui {
namespace {

constexpr Attr kRedFrame = make_attr(kGrey + kBright, kRed);
constexpr Attr kYellow = make_attr(kBrown + kBright, kBlack);
constexpr Attr kLightRed = make_attr(kRed + kBright, kBlack);

// A screen full of a pattern in a colour of its own, so whatever a window leaves behind or
// fails to restore shows.
void fill_pattern(Console& c) {
    const Attr a = make_attr(kCyan, kBlue);
    for (int r = 0; r < Screen::kRows; ++r) {
        c.say(r, 0, std::string(Screen::kCols, static_cast<char>('a' + r % 26)), a);
    }
}

bool same_screen(const Screen& a, const Screen& b) {
    for (int r = 0; r < Screen::kRows; ++r) {
        for (int col = 0; col < Screen::kCols; ++col) {
            if (!(a.at(r, col) == b.at(r, col))) return false;
        }
    }
    return true;
}

struct WindowFixture : ::testing::Test {
    HeadlessConsole h;
    Console& c = h.console();
    void SetUp() override {
        fill_pattern(c);
        c.set_colour("GR/B,W+/R");
        c.set_cursor(3, 7);
    }
};

using MessageWindow = WindowFixture;

TEST_F(MessageWindow, LooksAndWaitsByMode) {
    struct Case {
        const char* name;
        Value mode;
        Attr frame;
        Attr text;
        std::int64_t waited_ms;  // with no key typed
    };
    const Case cases[] = {
        {"absent", Value(), kBlackOnGrey, kWhiteOnBlack, 1000},
        {"1", Value::number(1), kBlackOnGrey, kWhiteOnBlack, 1000},
        {"5", Value::number(5), kRedFrame, kLightRed, 5000},
        {"10", Value::number(10), kRedFrame, kLightRed, 10000},
        {"half", Value::number(0.5, 1), kRedFrame, kLightRed, 500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HeadlessConsole h2;
        fill_pattern(h2.console());
        const Screen before = h2.screen();
        EXPECT_TRUE(OKNO_(h2.console(), "Popraw daty", k.mode));
        EXPECT_EQ(h2.keys().elapsed_ms(), k.waited_ms);
        // What was seen during the wait.
        const Screen& seen = h2.keys().shown();
        EXPECT_EQ(seen.at(15, 30).ch, 0xC9);  // double frame corners and edges
        EXPECT_EQ(seen.at(19, 72).ch, 0xBC);
        EXPECT_EQ(seen.at(15, 50).ch, 0xCD);
        EXPECT_EQ(seen.at(17, 30).ch, 0xBA);
        EXPECT_EQ(seen.attr(15, 30), k.frame);
        EXPECT_EQ(seen.text(17, centred_column(11), 11), "Popraw daty");
        EXPECT_EQ(seen.attr(17, centred_column(11)), k.text);
        // The interior around the text is cleared in light grey on black.
        EXPECT_EQ(seen.at(16, 40).ch, ' ');
        EXPECT_EQ(seen.attr(16, 40), kDefaultAttr);
        // Row 20 is saved but not drawn on.
        EXPECT_EQ(seen.at(20, 40), before.at(20, 40));
        EXPECT_TRUE(same_screen(h2.screen(), before));
    }
}

TEST_F(MessageWindow, ModeZeroWaitsForAKeyWithoutLimit) {
    h.keys().pause(3600);
    h.keys().press('x');
    OKNO_(c, "Czekam", Value::number(0));
    EXPECT_EQ(h.keys().elapsed_ms(), 3600 * 1000);
    EXPECT_EQ(c.last_key(), 'x');
    EXPECT_EQ(h.keys().shown().attr(15, 30), kRedFrame);
    EXPECT_EQ(h.keys().shown().attr(17, centred_column(6)), kYellow);
}

TEST_F(MessageWindow, AKeyEndsTheWaitEarlyAndIsConsumed) {
    h.keys().pause(2);
    h.keys().press('q');
    h.keys().press('z');
    OKNO_(c, "Komunikat", Value::number(5));
    EXPECT_EQ(h.keys().elapsed_ms(), 2000);
    EXPECT_EQ(c.last_key(), 'q');
    EXPECT_EQ(c.wait_key(), 'z');  // the next read gets the key after it
}

TEST_F(MessageWindow, NonNumberModeDrawsAndStaysWithoutWaiting) {
    for (const Value& mode : {Value::text(""), Value::text("..."), Value::logical(true)}) {
        HeadlessConsole h2;
        fill_pattern(h2.console());
        h2.keys().press('k');
        OKNO_(h2.console(), "Brak bazy", mode);
        EXPECT_EQ(h2.keys().elapsed_ms(), 0);
        EXPECT_FALSE(h2.keys().script_empty());  // no key was taken
        const Screen& s = h2.screen();
        EXPECT_EQ(s.text(17, 47, 9), "Brak bazy");
        EXPECT_EQ(s.attr(15, 30), kBlackOnGrey);
        EXPECT_EQ(s.attr(17, 47), kWhiteOnBlack);
        EXPECT_EQ(s.at(19, 72).ch, 0xBC);
        // It was shown at once, before any key read.
        EXPECT_EQ(h2.keys().shown().text(17, 47, 9), "Brak bazy");
    }
}

TEST_F(MessageWindow, TextsAreCentredAndNeverCut) {
    struct Case {
        int length;
        int column;
    };
    for (const Case& k : {Case{40, 31}, Case{41, 31}, Case{60, 22}, Case{1, 51}, Case{0, 51}}) {
        SCOPED_TRACE(k.length);
        HeadlessConsole h2;
        const std::string text(static_cast<std::size_t>(k.length), 'M');
        OKNO_(h2.console(), text, Value::text(""));
        const Screen& s = h2.screen();
        // Only the screen's right edge cuts a text.
        const int on_screen = std::min(k.length, Screen::kCols - k.column);
        EXPECT_EQ(s.text(17, k.column, on_screen), text.substr(0, on_screen));
        if (k.length > 0) {
            EXPECT_NE(s.at(17, k.column - 1).ch, 'M');
        }
        EXPECT_NE(s.at(17, k.column + k.length).ch, 'M');
    }
    // 60 characters run over both sides of the frame.
    HeadlessConsole h3;
    OKNO_(h3.console(), std::string(60, 'M'), Value::text(""));
    EXPECT_EQ(h3.screen().at(17, 30).ch, 'M');
    EXPECT_EQ(h3.screen().at(17, 72).ch, 'M');
}

TEST_F(MessageWindow, ColourAndCursorAreAsBefore) {
    const ColourSet colours = c.colours();
    const bool visible = c.cursor_visible();
    OKNO_(c, "Raz", Value());
    OKNO_(c, "Dwa", Value::number(0.5, 1));
    h.keys().press('a');
    OKNO_(c, "Trzy", Value::number(0));
    OKNO_(c, "Cztery", Value::text("..."));
    EXPECT_EQ(c.colours(), colours);
    EXPECT_EQ(c.row(), 3);
    EXPECT_EQ(c.col(), 7);
    EXPECT_EQ(c.cursor_visible(), visible);
}

using Question = WindowFixture;

TEST_F(Question, DrawsQuestionPromptAndDefaultAnswer) {
    const Screen before = c.screen();
    h.keys().press('n');
    EXPECT_FALSE(OKNO(c, "Czy drukowac raport?", "N"));
    const Screen& seen = h.keys().shown();
    EXPECT_EQ(seen.attr(15, 30), kBlackOnGrey);
    EXPECT_EQ(seen.text(17, centred_column(20), 20), "Czy drukowac raport?");
    EXPECT_EQ(seen.attr(17, centred_column(20)), kWhiteOnBlack);
    // The small single frame overlaps the big one's bottom edge and hangs below it.
    EXPECT_EQ(seen.at(18, 37).ch, 0xDA);
    EXPECT_EQ(seen.at(20, 65).ch, 0xD9);
    EXPECT_EQ(seen.at(19, 37).ch, 0xB3);
    EXPECT_EQ(seen.attr(18, 37), kDefaultAttr);
    EXPECT_EQ(seen.at(19, 30).ch, 0xC8);  // the big frame's corner stays
    EXPECT_EQ(seen.text(19, 38, 15), "      [T/N]  ? ");
    EXPECT_EQ(seen.attr(19, 38), kDefaultAttr);
    EXPECT_EQ(seen.at(19, 53).ch, 'N');
    EXPECT_EQ(seen.attr(19, 53), kRedFrame);
    EXPECT_EQ(seen.cursor().row, 19);
    EXPECT_EQ(seen.cursor().col, 53);
    EXPECT_TRUE(seen.cursor().visible);
    // Everything, row 20 included, is put back; the cursor stays visible.
    EXPECT_TRUE(same_screen(c.screen(), before));
    EXPECT_EQ(c.row(), 3);
    EXPECT_EQ(c.col(), 7);
    EXPECT_TRUE(c.cursor_visible());
    EXPECT_EQ(c.colours(), apply_colour_text(ColourSet::defaults(), "GR/B,W+/R"));
}

TEST_F(Question, AddingQuestionInYellowAndMonochromeAnswerCell) {
    h.keys().set_colour(false);
    h.keys().press(key::kEnter);
    EXPECT_TRUE(OKNO(c, "czy dodac towar?", "T"));
    const Screen& seen = h.keys().shown();
    EXPECT_EQ(seen.attr(17, centred_column(16)), kYellow);
    EXPECT_EQ(seen.attr(19, 53), kBlackOnGrey);
}

TEST_F(Question, AnswersByKeyAndDefault) {
    struct Case {
        const char* name;
        const char* default_answer;
        std::vector<int> keys;
        bool answer;
        int keys_taken;
    };
    const Case cases[] = {
        {"Enter takes N", "N", {key::kEnter}, false, 1},
        {"Enter takes T", "T", {key::kEnter}, true, 1},
        {"t with default N", "N", {'t'}, true, 1},
        {"T", "N", {'T'}, true, 1},
        {"n with default T", "T", {'n'}, false, 1},
        {"blank ignores Enter", " ", {key::kEnter, key::kEnter, 'x', 't'}, true, 4},
        {"blank then N", " ", {key::kEnter, 'N'}, false, 2},
        {"empty like blank", "", {key::kEnter, 't'}, true, 2},
        {"other keys ignored", "N", {'y', key::kEsc, '1', 'T'}, true, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HeadlessConsole h2;
        for (int key : k.keys) h2.keys().press(key);
        h2.keys().press('#');  // must not be read
        EXPECT_EQ(OKNO(h2.console(), "Czy na pewno?", k.default_answer), k.answer);
        EXPECT_EQ(h2.console().wait_key(), '#');
    }
}

TEST_F(Question, HangUpEndsTheRunAndLaterWindowsDoNotWait) {
    h.keys().hang_up();
    EXPECT_THROW(OKNO(c, "Czy koniec?", " "), ProgramEnd);
    // While the run unwinds nobody answers: a question takes its default (no when blank)
    // and a message waits for nothing.
    EXPECT_FALSE(OKNO(c, "Czy koniec?", " "));
    EXPECT_TRUE(OKNO(c, "Czy koniec?", "T"));
    EXPECT_TRUE(OKNO_(c, "Koniec", Value::number(0)));
    EXPECT_EQ(h.keys().elapsed_ms(), 0);
}

}  // namespace
}  // namespace vq5::ui
