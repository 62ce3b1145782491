// The report viewer's keys and the loop that reads them: each key of the table does its
// action and the window is drawn again (when something changed); Esc leaves, any other key
// is ignored.
#pragma once

#include "output/viewer_state.h"

namespace vq5::output {

// The action of a viewer key, nullptr for a key the viewer ignores.
using ViewerAction = void (*)(ViewerState&);
ViewerAction viewer_action(int key);

// PROCESS_KEY: handles `first` (the key the first drawing brought) and every key after it
// until Esc.
void process_keys(ViewerState& v, int first);

}  // namespace vq5::output
