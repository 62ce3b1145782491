// The DOS names of the printer and serial ports (LPT1, PRN, COM1, AUX) and the devices they
// stand for on this computer. Each port may be sent elsewhere by an environment variable named
// after it (VQ5_LPT1, VQ5_LPT2, ..., VQ5_COM1, ...; PRN is LPT1 and AUX is COM1); without one:
//   LPTn  /dev/usb/lp<n-1> when that device exists (a USB printer), else /dev/lp<n-1>
//   COMn  /dev/ttyS<n-1>
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vq5::print {

// The port a name stands for, upper case ("lpt2:" -> "LPT2", "PRN" -> "LPT1"); nullopt for a
// name that is no port. Blanks around the name and one colon after it are allowed, as DOS
// allows them.
std::optional<std::string> port_name(std::string_view name);

// The environment variable that sends a port elsewhere: "LPT1" -> "VQ5_LPT1".
std::string port_variable(std::string_view port);

// The device a port leads to when no variable says otherwise; `exists` tells whether a device
// path is there (the USB printer device appears only while the printer is plugged in).
std::string default_port_device(std::string_view port,
                                const std::function<bool(const std::string&)>& exists);

}  // namespace vq5::print
