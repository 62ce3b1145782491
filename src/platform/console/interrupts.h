// What the signal handlers leave for the console: a request to end the run (a hang-up,
// SIGTERM, or the terminal gone) and a changed terminal size. A pipe wakes a key wait at
// once, so nobody waits for a person who is gone. Setting the flags is async-signal-safe.
#pragma once

#include <atomic>

namespace vq5 {

class Interrupts {
  public:
    Interrupts();
    ~Interrupts();
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

    // Safe inside a signal handler.
    void request_end() noexcept;
    void note_resize() noexcept;

    bool end_requested() const noexcept { return end_.load(); }
    // True once after each resize.
    bool take_resize() noexcept { return resize_.exchange(false); }

    // Readable after either flag was set; drain() empties it before the next wait.
    int wake_fd() const { return pipe_[0]; }
    void drain() noexcept;

  private:
    void wake() noexcept;
    std::atomic<bool> end_{false};
    std::atomic<bool> resize_{false};
    int pipe_[2] = {-1, -1};
};

static_assert(std::atomic<bool>::is_always_lock_free, "flags set from signal handlers");

}  // namespace vq5
