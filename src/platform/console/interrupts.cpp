#include "platform/console/interrupts.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/console/signals.h"

namespace vq5 {

Interrupts::Interrupts() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without the pipe a wait still ends at its time limit or at the next key.
        pipe_[0] = pipe_[1] = -1;
    }
}

Interrupts::~Interrupts() {
    detach_signal_handlers(*this);
    for (int fd : pipe_) {
        if (fd >= 0) ::close(fd);
    }
}

void Interrupts::request_end() noexcept {
    end_.store(true);
    wake();
}

void Interrupts::note_resize() noexcept {
    resize_.store(true);
    wake();
}

void Interrupts::wake() noexcept {
    if (pipe_[1] < 0) return;
    const char byte = 1;
    // A full pipe already wakes the reader; nothing to do when the write fails.
    [[maybe_unused]] const ssize_t n = ::write(pipe_[1], &byte, 1);
}

void Interrupts::drain() noexcept {
    if (pipe_[0] < 0) return;
    char buffer[64];
    while (::read(pipe_[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace vq5
