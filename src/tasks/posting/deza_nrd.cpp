/*
 * Finds a free number of a document type by looking for it, and the numbers above it, among the
 * headers in the header area, and lifts the type's counter to a number found that way.
 */
#include "tasks/posting/deza_nrd.h"

#include "db/primitives/rec_lock.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "tasks/posting/posting_areas.h"

namespace vq5::tasks::posting {

namespace {

constexpr long kSearchedNumbers = 90'000'000;

}  // namespace

std::string DEZA_NRD(Session& s, const std::string& type, const std::string& wanted) {
    const int caller = s.areas().current_number();
    std::string free = wanted;
    if (seek(s, kHeaderArea, type + wanted)) {
        const Value start = VAL(wanted);
        // A wanted number that is not a number counts as 0; wanted 12 tries 13, 14 and so on.
        const long first = start.is_number() ? static_cast<long>(start.as_number()) : 0;
        for (long n = first + 1; n <= first + kSearchedNumbers; ++n) {
            const std::string candidate = pad_left(std::to_string(n), 8);
            if (seek(s, kHeaderArea, type + candidate)) continue;
            free = candidate;
            table::Area& types = select(s, kTypeArea);
            if (types.in_use() && !types.eof() && number(types, "NRD") < n && db::REC_LOCK(s, 1)) {
                put_number(types, "NRD", static_cast<double>(n));
                // the counter is only a hint: the next search skips numbers already taken anyway
                (void)types.table().unlock();
            }
            break;
        }
    }
    // Seeking and select leave another area current; the caller's comes back.
    s.areas().select(caller);
    return free;
}

}  // namespace vq5::tasks::posting
