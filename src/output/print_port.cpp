/*
 * Returns M_LPT only when LPT.TXT exists and the value is exactly LPT1 or LPT2; any other value
 * gives no port.
 */
#include "output/print_port.h"

#include "platform/fs/file_ops.h"
#include "state/var_text.h"

namespace vq5::output {

std::optional<std::string> MOJSET_LPT(Session& s) {
    if (!fs::file_exists(s.paths(), "LPT.TXT")) return std::nullopt;
    const std::string port = state::text_of(s.vars(), kChosenPort);
    if (port == "LPT1" || port == "LPT2") return port;
    return std::nullopt;
}

}  // namespace vq5::output
