// What the report viewer's key actions share while one file is shown: the session, the file,
// its window and drawing state, and the target name of the copy keys (PLIK_WYN), which lasts
// from one copy to the next while the viewer is open.
#pragma once

#include <string>

#include "output/viewer_draw.h"
#include "output/viewer_window.h"
#include "platform/session/session.h"

namespace vq5::output {

struct ViewerState {
    Session& s;
    std::string file;  // the name of the file shown, as it was given
    ViewerWindow& window;
    ViewerDrawing drawing;
    std::string plik_wyn;  // PLIK_WYN: blank until a copy names a target
};

}  // namespace vq5::output
