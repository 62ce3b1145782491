// The prompt menu: the highlighted prompt moves with the arrows and wraps, the first
// character of a prompt takes it, Enter takes the current one and Esc none.
#include "platform/console/menu.h"

#include <gtest/gtest.h>

#include "platform/console/headless_backend.h"
#include "platform/console/key_codes.h"

namespace vq5 {
namespace {

const std::vector<MenuPrompt> kPorts = {{16, 48, "1. LPT1"}, {17, 48, "2. LPT2"}};

int choose(std::vector<int> keys, int initial, bool wrap = true) {
    HeadlessConsole h;
    h.console().settings().wrap = wrap;
    for (int k : keys) h.keys().press(k);
    return menu_to(h.console(), kPorts, initial);
}

TEST(Menu, KeysChooseAPrompt) {
    EXPECT_EQ(choose({key::kEnter}, 1), 1);
    EXPECT_EQ(choose({key::kEnter}, 2), 2);
    EXPECT_EQ(choose({key::kEnter}, 9), 1);
    EXPECT_EQ(choose({key::kEsc}, 2), 0);
    EXPECT_EQ(choose({key::kDown, key::kEnter}, 1), 2);
    EXPECT_EQ(choose({key::kDown, key::kEnter}, 2), 1);  // wraps to the first
    EXPECT_EQ(choose({key::kUp, key::kEnter}, 1), 2);    // and back to the last
    EXPECT_EQ(choose({key::kDown, key::kEnter}, 2, false), 2);
    EXPECT_EQ(choose({key::kRight, key::kLeft, key::kLeft, key::kEnter}, 1, false), 1);
    EXPECT_EQ(choose({key::kEnd, key::kPgDn}, 1), 2);
    EXPECT_EQ(choose({'2'}, 1), 2);
    EXPECT_EQ(choose({'x', '1'}, 2), 1);
}

TEST(Menu, HighlightFollowsTheChoice) {
    HeadlessConsole h;
    Console& c = h.console();
    h.keys().press({key::kDown, key::kEsc});
    std::vector<std::pair<Attr, Attr>> seen;
    h.keys().on_read([&](const Screen& s) { seen.emplace_back(s.attr(16, 48), s.attr(17, 48)); });
    EXPECT_EQ(menu_to(c, kPorts, 1), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(c.colours().enhanced(), c.standard()));
    EXPECT_EQ(seen[1], std::make_pair(c.standard(), c.colours().enhanced()));
    EXPECT_EQ(c.screen().text(17, 48, 7), "2. LPT2");
    EXPECT_EQ(h.keys().shown().cursor().row, 17);
}

}  // namespace
}  // namespace vq5
