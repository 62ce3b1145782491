/*
 * Supplies the environment look-up as a lambda that calls getenv afresh on each call and treats an
 * empty value as unset.
 */
#include "platform/print/print_environment.h"

#include <cstdlib>

namespace vq5::print {

Environment process_environment() {
    return [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr || *value == '\0') return std::nullopt;
        return std::string(value);
    };
}

}  // namespace vq5::print
