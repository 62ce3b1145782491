// The memo field: what key sequences do to the text and where they leave the cursor, word
// wrap that only shows a long line in rows, scrolling in the window, how it ends (Ctrl+W keeps
// the edit, Esc gives the text back as it came), and when it asks its callback.
#include "platform/console/memo_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/headless_backend.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"

namespace vq5 {
namespace {

// The field is ended with the code that key::kCtrlEnd holds, which these tests call Ctrl+W; with
// the default callback answer that key ends the field keeping the edit.
constexpr int kCtrlW = key::kCtrlEnd;

struct Outcome {
    std::string text;
    int line = 0;  // where the cursor stood when Ctrl+W came, as the callback was told
    int col = 0;
};

// Types the keys (all at once, so the field is never idle), then Ctrl+W.
Outcome edit(std::string_view text, const std::vector<int>& keys, int line_length = 78) {
    HeadlessConsole h;
    // All keys, Ctrl+W included, are queued before memo_edit runs, so no read ever finds the queue
    // empty and no idle call comes between them.
    for (int k : keys) h.keys().press(k);
    h.keys().press(kCtrlW);
    Outcome out;
    // Only key-mode calls are recorded and each overwrites the last, so an Alt or F key earlier in
    // a case is forgotten and the final values are those given with Ctrl+W; the start call is
    // ignored.
    const MemoCallback callback = [&](MemoMode mode, int line, int col) {
        if (mode == MemoMode::key) {
            out.line = line;
            out.col = col;
        }
        return kMemoDefault;
    };
    // The window spans rows 1-22 and columns 1-78. The 4 matches the Tab case below, where Tab
    // from column 2 pads with two blanks to column 4.
    out.text = memo_edit(h.console(), text, {Rect{1, 1, 22, 78}, line_length, 4}, callback);
    // These two checks catch a case that ended early, on a key the field took as an end, or left
    // keys unread; either would otherwise pass on a plausible text.
    EXPECT_EQ(h.console().last_key(), kCtrlW);
    EXPECT_TRUE(h.keys().script_empty());
    return out;
}

// The cast keeps bytes above 0x7F positive, so 0xA5 stays 165 and does not become -91, which would
// land among the negative F-key codes (F5 is -4).
std::vector<int> typed(std::string_view s) {
    std::vector<int> keys;
    for (char c : s) keys.push_back(static_cast<unsigned char>(c));
    return keys;
}

// Taken by value so that a temporary such as std::vector<int>{kRight} is appended to and returned
// without a copy of the left side.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lines in the expected cursor count from 1 and columns from 0, so an untouched text reports 1,0
// and two typed letters report 1,2.
TEST(MemoField, KeySequencesGiveTextAndCursor) {
    using namespace key;
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> keys;
        const char* result;
        int line;
        int col;
    };
    const Case cases[] = {
        {"nothing changes a text", "a\r\n\r\nb", {}, "a\r\n\r\nb", 1, 0},
        {"typing into nothing", "", typed("ab"), "ab", 1, 2},
        {"typing inserts", "abc", std::vector<int>{kRight} + typed("X"), "aXbc", 1, 2},
        {"typing past the end", "ab", std::vector<int>{kEnd} + typed("c"), "abc", 1, 3},
        {"Enter splits the line", "abc", {kRight, kEnter}, "a\r\nbc", 2, 0},
        {"Enter at the end adds a line", "abc", {kEnd, kEnter, 'd'}, "abc\r\nd", 2, 1},
        {"Ctrl+Y deletes the line", "one\r\ntwo\r\nthree", {kDown, kCtrlY}, "one\r\nthree", 2, 0},
        {"Ctrl+Y keeps the column",
         "one\r\ntwo\r\nthree",
         {kDown, kRight, kRight, kCtrlY},
         "one\r\nthree",
         2,
         2},
        {"Ctrl+Y on the last line", "one\r\ntwo", {kDown, kCtrlY}, "one", 1, 0},
        {"Ctrl+Y on the only line", "abc", {kCtrlY}, "", 1, 0},
        {"Del", "abc", {kDel}, "bc", 1, 0},
        {"Del at the end joins", "ab\r\ncd", {kEnd, kDel}, "abcd", 1, 2},
        {"Backspace", "abc", {kEnd, kBackspace}, "ab", 1, 2},
        {"Backspace at the start joins", "ab\r\ncd", {kDown, kBackspace}, "abcd", 1, 2},
        {"Backspace at the very start", "ab", {kBackspace}, "ab", 1, 0},
        {"Ctrl+T deletes the word and its blanks", "one  two", {kCtrlT}, "two", 1, 0},
        {"Ctrl+T on blanks", "a   b", {kRight, kCtrlT}, "ab", 1, 1},
        {"Tab to the next stop", "ab", {kEnd, kTab, 'x'}, "ab  x", 1, 5},
        {"Left at a line start goes up", "ab\r\ncd", {kDown, kLeft, 'x'}, "abx\r\ncd", 1, 3},
        {"Right at a line end goes down", "ab\r\ncd", {kEnd, kRight, 'x'}, "ab\r\nxcd", 2, 1},
        {"Down keeps the column",
         "abcd\r\nefgh",
         {kRight, kRight, kDown, 'x'},
         "abcd\r\nefxgh",
         2,
         3},
        {"Down onto a short line",
         "abcdef\r\nab\r\nabcdef",
         {kEnd, kDown, kDown},
         "abcdef\r\nab\r\nabcdef",
         3,
         2},
        {"Up at the top stays", "ab", {kUp, 'x'}, "xab", 1, 1},
        {"Down at the bottom stays", "ab", {kDown, 'x'}, "xab", 1, 1},
        {"Home and End", "abc", {kEnd, 'x', kHome, 'y'}, "yabcx", 1, 1},
        {"Ctrl+Right and Ctrl+Left by words",
         "one two three",
         {kCtrlRight, kCtrlRight, 'x', kCtrlLeft, 'y'},
         "one two yxthree",
         1,
         9},
        {"Ctrl+PgDn and Ctrl+PgUp",
         "a\r\nb\r\nc",
         {kCtrlPgDn, 'x', kCtrlPgUp, 'y'},
         "ya\r\nb\r\ncx",
         1,
         1},
        {"Alt and F keys type nothing", "a", {kAltP, kF5, kCtrlBackspace}, "a", 1, 0},
        {"a code page 852 letter", "", {0xA5}, "\xA5", 1, 1},
    };
    for (const Case& k : cases) {
        // Names the failing case in the test output, since every case runs through the same three
        // checks.
        SCOPED_TRACE(k.name);
        const Outcome out = edit(k.text, k.keys);
        EXPECT_EQ(out.text, k.result);
        EXPECT_EQ(out.line, k.line);
        EXPECT_EQ(out.col, k.col);
    }
}

TEST(MemoField, OverstrikeReplacesAndInsStaysSwitched) {
    HeadlessConsole h;
    h.keys().press({key::kIns, 'X', key::kEnter, 'Y', kCtrlW});
    // Overstrike replaces 'a' with X, and Enter only moves to the next line's start without
    // splitting "abc", so Y replaces 'd'.
    EXPECT_EQ(memo_edit(h.console(), "abc\r\ndef", {}), "Xbc\r\nYef");
    // The Ins state lives in the console settings and outlasts the field, so the second memo_edit
    // below starts in overstrike too.
    EXPECT_FALSE(h.console().settings().insert);
    // At the end of a line overstriking appends; Enter on the last line adds one.
    h.keys().press({key::kCtrlPgDn, 'g', key::kEnter, 'h', kCtrlW});
    EXPECT_EQ(memo_edit(h.console(), "abc\r\ndef", {}), "abc\r\ndefg\r\nh");
}

// The reported line here is the row on screen, not the text line. Typing "aaaa bbbb cccc" fills
// the first ten-column row with "aaaa bbbb " and leaves "cccc" on row 2, giving 2,4, while the
// text keeps no line break.
TEST(MemoField, LongLinesWrapInRowsButKeepTheirText) {
    using namespace key;
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> keys;
        const char* result;
        int line;
        int col;
    };
    // Rows of 10 characters.
    const Case cases[] = {
        {"typing wraps after the last blank", "", typed("aaaa bbbb cccc"), "aaaa bbbb cccc", 2, 4},
        {"a word longer than the row is cut", "", typed("abcdefghijkl"), "abcdefghijkl", 2, 2},
        {"Down goes to the next row of the line",
         "aaaa bbbb cccc",
         {kRight, kDown},
         "aaaa bbbb cccc",
         2,
         1},
        {"End stays on a wrapped row", "aaaa bbbb cccc", {kEnd}, "aaaa bbbb cccc", 1, 9},
        {"rows of the next line follow",
         "aaaa bbbb cccc\r\nz",
         {kDown, kDown},
         "aaaa bbbb cccc\r\nz",
         3,
         0},
        {"deleting rewraps", "aaaa bbbb cccc", {kCtrlT}, "bbbb cccc", 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A line length of 10 gives rows of 10 characters.
        const Outcome out = edit(k.text, k.keys, 10);
        EXPECT_EQ(out.text, k.result);
        EXPECT_EQ(out.line, k.line);
        EXPECT_EQ(out.col, k.col);
    }
}

TEST(MemoField, ShowsRowsInTheWindowAndFollowsTheCursor) {
    HeadlessConsole h;
    Console& c = h.console();
    std::string text;
    for (int i = 1; i <= 30; ++i) text += (i > 1 ? "\r\n" : "") + ("line " + std::to_string(i));
    text += " " + std::string(30, 'x') + "END";           // the last line is wider than the window
    const MemoOptions options{Rect{2, 5, 6, 24}, 78, 4};  // 5 rows of 20 columns
    std::vector<Screen> seen;
    // Each key read stores the screen as it stood, and the pauses between keys let the field draw
    // in between.
    h.keys().on_read([&](const Screen& s) { seen.push_back(s); });
    h.keys().pause(1);
    h.keys().press(key::kPgDn);  // rows 6-10
    h.keys().pause(1);
    h.keys().press(key::kCtrlPgDn);  // the last row, scrolled to its end
    h.keys().pause(1);
    h.keys().press(kCtrlW);
    memo_edit(c, text, options, [](MemoMode, int, int) { return kMemoDefault; });

    ASSERT_GE(seen.size(), 3u);
    const Screen& first = seen.front();
    EXPECT_EQ(first.text(2, 5, 20), "line 1              ");
    EXPECT_EQ(first.text(6, 5, 20), "line 5              ");
    EXPECT_EQ(first.text(2, 4, 1), " ");  // nothing drawn outside the window
    EXPECT_EQ(first.text(2, 25, 1), " ");
    EXPECT_EQ(first.cursor().row, 2);
    EXPECT_EQ(first.cursor().col, 5);

    const Screen* paged = nullptr;
    // The page after PgDn is found by its content, because the number of screens seen depends on
    // how often the field draws.
    for (const Screen& s : seen)
        if (s.cursor().row == 2 && rtrim(s.text(2, 5, 20)) == "line 6") paged = &s;
    ASSERT_NE(paged, nullptr);
    EXPECT_EQ(rtrim(paged->text(6, 5, 20)), "line 10");

    const Screen& last = h.keys().shown();
    EXPECT_EQ(rtrim(last.text(2, 5, 20)), "");  // line 26, scrolled out sideways
    // Columns 22-37 are the last 16 x, 38-40 are END and 41 is the blank past the end.
    EXPECT_EQ(last.text(6, 5, 20), std::string(16, 'x') + "END ");
    EXPECT_EQ(last.cursor().row, 6);
    EXPECT_EQ(last.cursor().col, 24);  // after END, the window's last column
}

TEST(MemoField, EscGivesTheTextBackAsItCame) {
    HeadlessConsole h;
    h.keys().type("new ");
    h.keys().press(key::kEsc);
    // Even the typed "new " is dropped, and the trailing CR LF comes back unchanged.
    EXPECT_EQ(memo_edit(h.console(), "old\r\n", {}), "old\r\n");
    EXPECT_EQ(h.console().last_key(), key::kEsc);
}

TEST(MemoField, AsksTheCallbackAtStartForLeftKeysAndWhenIdle) {
    HeadlessConsole h;
    std::vector<std::string> calls;
    const MemoCallback callback = [&](MemoMode mode, int line, int col) {
        // Each call is logged as mode, line,col and the last key code, so the expected list shows
        // the order and what the callback could see.
        const char* name = mode == MemoMode::start  ? "start"
                           : mode == MemoMode::idle ? "idle"
                                                    : "key";
        calls.push_back(std::string(name) + " " + std::to_string(line) + "," + std::to_string(col) +
                        " " + std::to_string(h.console().last_key()));
        // Esc is taken over: it ends the field keeping the edit.
        return mode == MemoMode::key && h.console().last_key() == key::kEsc ? kMemoSave
                                                                            : kMemoDefault;
    };
    // The pause makes the field idle before any key, which gives "idle 1,0 0". "ab" then arrives
    // without a pause, so one idle call follows with 98, the code of b.
    h.keys().pause(1);
    h.keys().type("ab");  // typed ahead: one idle call after both
    h.keys().pause(1);
    // F5 is not handled by the field, so it reaches the callback as a key call with its code -4.
    h.keys().press(key::kF5);
    h.keys().pause(1);
    h.keys().press(key::kEsc);
    // Esc reaches the callback before the field acts on it, and the kMemoSave answer ends the
    // field keeping "ab" instead of giving the text back.
    EXPECT_EQ(memo_edit(h.console(), "", {}, callback), "ab");
    const std::vector<std::string> expected = {
        "start 1,0 0", "idle 1,0 0", "idle 1,2 98", "key 1,2 -4", "idle 1,2 -4", "key 1,2 27",
    };
    EXPECT_EQ(calls, expected);
}

TEST(MemoField, AnIdleCallbackThatReadAKeyIsAskedAgain) {
    HeadlessConsole h;
    Console& c = h.console();
    int idle_calls = 0;
    // The first idle call reads Esc itself. The field then asks the idle callback again instead of
    // waiting for a key, and the second call sees Esc as the last key and saves.
    const MemoCallback callback = [&](MemoMode mode, int, int) {
        if (mode != MemoMode::idle) return kMemoDefault;
        ++idle_calls;
        if (idle_calls == 1) {
            (void)c.wait_key();  // a prompt of its own, left with Esc
            return kMemoDefault;
        }
        return c.last_key() == key::kEsc ? kMemoSave : kMemoDefault;
    };
    h.keys().pause(1);
    h.keys().press(key::kEsc);
    EXPECT_EQ(memo_edit(c, "abc", {}, callback), "abc");
    EXPECT_EQ(idle_calls, 2);
    // Esc was read once, by the callback, and never reached the field as a key.
    EXPECT_TRUE(h.keys().script_empty());
}

TEST(MemoField, HotKeysRunWhileTheFieldWaits) {
    HeadlessConsole h;
    Console& c = h.console();
    std::vector<std::string> called;
    c.set_procedure_caller([&](std::string_view name) { called.emplace_back(name); });
    // Alt+K is bound to the procedure KALK. The field runs it through the procedure caller when
    // the key comes, inserts nothing for it and goes on reading, so b still arrives.
    c.set_key(key::kAltK, "KALK");
    h.keys().press({'a', key::kAltK, 'b', kCtrlW});
    EXPECT_EQ(memo_edit(c, "", {}), "ab");
    EXPECT_EQ(called, std::vector<std::string>{"KALK"});
}

}  // namespace
}  // namespace vq5
