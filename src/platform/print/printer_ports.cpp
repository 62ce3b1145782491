/*
 * Recognises the DOS port names and maps each port to its environment variable and to its default
 * Linux device.
 */
#include "platform/print/printer_ports.h"

#include "platform/runtime/text.h"

namespace vq5::print {

namespace {

// LPT1 to LPT9 and COM1 to COM9: DOS knew no more.
std::optional<int> numbered(std::string_view name, std::string_view stem) {
    // The stem must be followed by exactly one character, so "LPT10" and "LPT" are no port.
    if (name.size() != stem.size() + 1 || name.substr(0, stem.size()) != stem) return std::nullopt;
    const char digit = name.back();
    if (digit < '1' || digit > '9') return std::nullopt;
    return digit - '0';
}

}  // namespace

std::optional<std::string> port_name(std::string_view name) {
    std::string upper = upper_az(trim(name));
    // Only one trailing colon is dropped, so "LPT1::" is no port.
    if (!upper.empty() && upper.back() == ':') upper.pop_back();
    if (upper == "PRN") return "LPT1";
    if (upper == "AUX") return "COM1";
    if (numbered(upper, "LPT") || numbered(upper, "COM")) return upper;
    return std::nullopt;
}

std::string port_variable(std::string_view port) {
    return "VQ5_" + std::string(port);
}

std::string default_port_device(std::string_view port,
                                const std::function<bool(const std::string&)>& exists) {
    // Lowers the port's last digit (1-9) by one, so "LPT2" gives '1' and thus /dev/lp1; this
    // relies on the port coming from port_name.
    const std::string index(1, static_cast<char>(port.back() - 1));
    // Any port that does not start with COM is treated as an LPT port.
    if (port.substr(0, 3) == "COM") return "/dev/ttyS" + index;
    const std::string usb = "/dev/usb/lp" + index;
    return exists(usb) ? usb : "/dev/lp" + index;
}

}  // namespace vq5::print
