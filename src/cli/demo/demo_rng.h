// The demo's own random numbers: a seed gives the same directory on every machine (the
// standard distributions differ between libraries).
#pragma once

#include <cstdint>

namespace vq5::demo {

class Rng {
  public:
    explicit Rng(std::uint32_t seed)
        : state_(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {}
    std::uint32_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1DULL) >> 32);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

  private:
    std::uint64_t state_;
};

}  // namespace vq5::demo
