/*
 * Maps the viewer's keys to actions through a fixed table and runs the key loop. A key found in
 * the table runs its action on the shared ViewerState, then a redraw, and the key polled during
 * that redraw is the next one handled. A key not in the table is dropped, and the loop waits for a
 * fresh one. Esc ends the loop.
 */
#include "output/viewer_keys.h"

#include "output/viewer_copies.h"
#include "output/viewer_print.h"
#include "platform/console/key_codes.h"

namespace vq5::output {

namespace {

struct ViewerKey {
    int code;
    ViewerAction action;
};

void calculator(ViewerState& v) {
    // the calculator changes no data
    (void)v.s.call("KALK");
}

// clang-format off
constexpr ViewerKey kViewerKeys[] = {
    {key::kUp,        [](ViewerState& v) { v.window.line_up(); }},
    {key::kPgUp,      [](ViewerState& v) { v.window.page_up(); }},
    {key::kDown,      [](ViewerState& v) { v.window.line_down(); }},
    {key::kPgDn,      [](ViewerState& v) { v.window.page_down(); }},
    {key::kCtrlPgUp,  [](ViewerState& v) { v.window.to_top(); }},
    {key::kCtrlPgDn,  [](ViewerState& v) { v.window.to_bottom(); }},
    {key::kRight,     [](ViewerState& v) { v.window.right(); }},
    {key::kLeft,      [](ViewerState& v) { v.window.left(); }},
    {key::kEnd,       [](ViewerState& v) { v.window.far_right(); }},
    {key::kHome,      [](ViewerState& v) { v.window.far_left(); }},
    {key::kEnter,     [](ViewerState& v) { v.window.first_column(); }},
    {key::kF5,        print_whole_file},
    {key::kAltF5,     print_line_range},
    {key::kCtrlF5,    print_after_blank_lines},
    {key::kAltK,      calculator},
    {key::kAltP,      request_pdf},
    {key::kAltW,      copy_for_editor},
    {key::kAltT,      copy_to_text_file},
    {key::kAltB,      copy_current_table},
};
// clang-format on

}  // namespace

// A linear search of the table, where the first matching code wins; a key with no entry gives
// nullptr.
ViewerAction viewer_action(int key) {
    for (const ViewerKey& k : kViewerKeys) {
        if (k.code == key) return k.action;
    }
    return nullptr;
}

void process_keys(ViewerState& v, int first) {
    Console& console = v.s.console();
    int keypress = first;
    while (keypress != key::kEsc) {
        if (const ViewerAction action = viewer_action(keypress)) {
            action(v);
            // A key pressed while the rows were drawn is handled next without waiting, so a held
            // key keeps scrolling.
            keypress = v.drawing.draw(console, v.window);
        } else {
            // A key with no action causes no redraw; the loop just waits for the next key.
            keypress = console.wait_key();
        }
    }
}

}  // namespace vq5::output
