// The block a station shows while the run starts, before the sign-on's own messages.
#pragma once

#include "platform/console/console.h"

namespace vq5::app {

void show_start_banner(Console& console);

}  // namespace vq5::app
