/*
 * Both functions append a blank record and retry only while the failure is a busy append lock,
 * pacing the retries through a RetryLoop at kPauseSeconds. ADD_REC works on the current work area
 * and gives a bool; append_waiting works on a given table and gives back the last Status.
 */
#include "db/primitives/add_rec.h"

#include "db/primitives/retry_wait.h"

namespace vq5::db {

namespace {

constexpr double kPauseSeconds = 0.5;

enum class Outcome { appended, busy, failed };

// Sorts a failed append into busy, which is worth another try, and any other fault, which ends the
// wait at once.
Outcome append(Session& s) {
    table::Status appended = s.areas().current().append_blank();
    if (appended) return Outcome::appended;
    return appended.error().kind == table::Fault::busy ? Outcome::busy : Outcome::failed;
}

}  // namespace

bool ADD_REC(Session& s, double seconds) {
    Outcome outcome = append(s);
    RetryLoop retry(s.console(), seconds, kPauseSeconds);
    while (outcome == Outcome::busy && retry.more()) {
        outcome = append(s);
        if (outcome == Outcome::busy) retry.pause();
    }
    return outcome == Outcome::appended;
}

table::Status append_waiting(Session& s, table::Table& t, double seconds) {
    RetryLoop retry(s.console(), seconds, kPauseSeconds);
    table::Status appended = t.append_blank();
    while (!appended && appended.error().kind == table::Fault::busy && retry.more()) {
        retry.pause();
        appended = t.append_blank();
    }
    return appended;
}

}  // namespace vq5::db
