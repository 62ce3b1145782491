// The version the three programs print for --version; raised with each release to the shops.
#pragma once

namespace vq5 {

inline constexpr const char* kVersion = "0.3.0";

}  // namespace vq5
