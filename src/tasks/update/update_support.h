// What the update tasks share: the shared tables they write (stock items, customers and the
// month's documents in the work areas the start-up open leaves them in), the delivered table
// opened alone and checked for the fields a task reads before anything is written, and the
// write of one record under its lock, which another station may hold.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/primitives/rec_lock.h"
#include "platform/session/session.h"

namespace vq5::tasks::update {

// Work areas of the start-up open.
inline constexpr int kStockArea = 2;
inline constexpr int kCustomerArea = 3;
inline constexpr int kLinesArea = 5;
inline constexpr int kHeadersArea = 6;

// A record whose lock is not had within a second keeps its old values.
inline constexpr double kLockSeconds = 1;

// A standing message: the window stays while the task ends, as a station leaves it for the
// person to read.
void say_standing(Session& s, std::string_view text);

// "Problem z <file>" standing; always false, so that a task can return it.
bool say_problem(Session& s, std::string_view file);

// A shared table of the start-up open in its area, selected and at its first record (on its
// first order unless `keep_order`); false after "Plik <name> niedostepny" when the area holds
// nothing.
bool take_shared(Session& s, int area, std::string_view name, bool keep_order = false);

// The delivered table `file` (a name without ".dbf") opened alone in `area` under `alias`,
// with a single attempt, as the delivering station expects no other to read it meanwhile.
// It must hold every one of `fields`; a table that cannot be had, or is damaged, gives
// "Problem z <file>.dbf" and one without a field "Brak pola <field> w <file>.dbf", both
// standing, and false with the area closed: nothing has been written, and the delivered file
// stays for the next start.
bool open_delivered(Session& s, std::string_view file, std::string_view alias, int area,
                    const std::vector<std::string_view>& fields);

// The first of `fields` that the table in `area` lacks, or "" when it has them all.
std::string first_missing_field(Session& s, int area, const std::vector<std::string_view>& fields);

// The current record of `area` written under its lock, waiting up to a second for another
// station (see db::write_locked).
inline bool write_locked(Session& s, int area, const std::function<void(table::Area&)>& write) {
    return db::write_locked(s, area, kLockSeconds, write);
}

// The count of a closing message, right-aligned in `width` characters.
std::string count_text(long count, int width);

// A text field is blank: nothing but spaces.
bool blank(std::string_view text);

}  // namespace vq5::tasks::update
