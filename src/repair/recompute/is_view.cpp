/*
 * Builds the IS_View trace line in the caller's fixed buffer and prints it on the console. Writer
 * appends text up to the buffer's end and moves on by each number's full width, and IS_VIEW writes
 * nothing when tracing is off.
 */
#include "repair/recompute/is_view.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/number_text.h"

namespace vq5::repair::recompute {

namespace {

class Writer {
  public:
    explicit Writer(char (&room)[kViewRoom]) : room_(room) {}

    void bytes(std::string_view b) {
        const std::size_t n = std::min(b.size(), kViewRoom - used_);
        std::memcpy(room_ + used_, b.data(), n);
        used_ += n;
    }
    void number(double v, int width, int decimals) {
        const std::size_t w = static_cast<std::size_t>(width);
        // A number that would not fit whole is left out entirely, unlike text, which is cut at the
        // end of the room.
        if (w > kViewRoom - used_) return;
        write_number_text(v, width, decimals, room_ + used_);
        used_ += w;
    }
    std::string_view text() const { return std::string_view(room_, used_); }

  private:
    char* room_;
    std::size_t used_ = 0;
};

}  // namespace

std::string_view is_view_text(const ViewPoint& p, char (&room)[kViewRoom]) {
    Writer w(room);
    w.bytes("IS_View ");
    w.number(p.point, 4, 0);
    w.number(p.area, 4, 0);
    w.number(p.record, 6, 0);
    w.bytes("|");
    w.bytes(p.mag);
    w.bytes("|");
    w.bytes(p.indeks);
    w.number(p.value, 14, 5);
    w.bytes(" ");
    w.bytes(p.rd);
    w.bytes(p.nrd);
    return w.text();
}

bool IS_VIEW(Session& s, bool on, const ViewPoint& p) {
    if (!on) return true;
    char room[kViewRoom];
    LineOutput& out = s.console().output();
    if (p.point == 1) out.line("");
    out.line(is_view_text(p, room));
    return true;
}

}  // namespace vq5::repair::recompute
