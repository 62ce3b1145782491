#include "output/report_file_choice.h"

#include "platform/fs/file_ops.h"

namespace vq5::output {

namespace {

// "01.prn": the two characters replaced, then the extension with its point.
constexpr std::size_t kReplaced = 2;
constexpr std::size_t kExtensionLength = 4;

// Gone after the attempt: deleted now, or not there to begin with.
bool cleared(const Session& s, std::string_view name) {
    if (!fs::file_exists(s.paths(), name)) return true;
    // whether it went is asked next
    (void)fs::delete_file(s.paths(), name);
    return !fs::file_exists(s.paths(), name);
}

}  // namespace

std::string alternative_report_name(std::string_view name, int number) {
    if (name.size() < kReplaced + kExtensionLength) return std::string(name);
    std::string result(name);
    const std::size_t at = name.size() - kExtensionLength - kReplaced;
    result[at] = static_cast<char>('0' + number / 10 % 10);
    result[at + 1] = static_cast<char>('0' + number % 10);
    return result;
}

std::string choose_report_file(Session& s, std::string_view name) {
    if (cleared(s, name)) return std::string(name);
    for (int n = kFirstAlternative; n <= kLastAlternative; ++n) {
        std::string candidate = alternative_report_name(name, n);
        if (cleared(s, candidate)) return candidate;
    }
    return std::string(name);
}

}  // namespace vq5::output
