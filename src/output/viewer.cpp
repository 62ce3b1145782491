/*
 * READTEXT opens the report, saves the whole screen, draws the status line and the first window,
 * then runs the key loop until Esc and restores the screen. A name that does not resolve, or a
 * file that cannot be opened, returns 0 before the screen is touched.
 */
#include "output/viewer.h"

#include <string>

#include "output/report_file.h"
#include "output/viewer_draw.h"
#include "output/viewer_keys.h"
#include "output/viewer_state.h"
#include "output/viewer_window.h"

namespace vq5::output {

int READTEXT(Session& s, std::string_view file) {
    const fs::Result<std::string> path = s.paths().resolve(file);
    if (!path) return 0;
    fs::Result<ReportFile> opened = ReportFile::open(path.value());
    if (!opened) return 0;

    Console& console = s.console();
    const SavedRect screen = console.save(Screen::kWhole);
    console.show_cursor(false);
    draw_status_line(console, file);
    console.set_colour("N/W");

    ViewerWindow window(opened.value());
    window.to_top();
    ViewerState v{s, std::string(file), window, {}, {}};
    process_keys(v, v.drawing.draw(console, window));

    console.restore(screen);
    return 0;
}

}  // namespace vq5::output
