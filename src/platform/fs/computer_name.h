// The name of this computer, under which the per-computer settings (vat.ini) are kept.
#pragma once

#include <string>

namespace vq5::fs {

// COMPUTERNAME when set and not empty (as Windows stations have it), else the host name.
std::string computer_name_from(const char* computername, const std::string& host_name);

// The name for this process, from its environment and the system.
std::string computer_name();

}  // namespace vq5::fs
