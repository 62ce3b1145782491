// What the report viewer puts on screen: the status line on row 24 with the file name and
// the keys, and the 24 text rows, redrawn only when the first line shown or the horizontal
// offset changed, with type-ahead dropped at every redraw so held-down keys do not pile up.
#pragma once

#include <cstdint>
#include <string_view>

#include "output/viewer_window.h"
#include "platform/console/console.h"

namespace vq5::output {

// Colours of the viewer.
inline constexpr Attr kViewerText = kBlackOnGrey;
inline constexpr Attr kStatusName = make_attr(kBrown, kBlack);

// Row 24: the file name, the keys, and the key names picked out in bright white.
void draw_status_line(Console& console, std::string_view file);

class ViewerDrawing {
  public:
    // DISP_ARRAY: draws the rows unless nothing changed since the last drawing, polling for
    // a key after each row; returns the key polled last (0 when none came).
    int draw(Console& console, const ViewerWindow& window);
    // The next drawing draws whatever changed (after a print prompt covered the window).
    void force() { last_first_offset_ = -1; }

  private:
    bool drawn_ = false;
    int last_wyrown_ = 0;                  // L_WYROWN
    std::int64_t last_first_offset_ = -1;  // L_TEX1_1
};

}  // namespace vq5::output
