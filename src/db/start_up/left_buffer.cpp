#include "db/start_up/left_buffer.h"

#include <cstdio>
#include <optional>
#include <string>

#include "db/catalog/catalog_station.h"
#include "db/primitives/clock_texts.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/text_files.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "state/station.h"

namespace vq5::db {

namespace {

constexpr int kStationBuffer = 4;

// The station's buffer at a TRELBOK installation, when there is one.
std::optional<std::string> left_buffer_file(Session& s) {
    if (!contains(upper_az(company_text(s, "NODB")), "TRELBOK")) return std::nullopt;
    const std::string file =
        document_buffer_file(state::station_number(s.vars()), FILE_X(s, "C:\\ROB.TXT"));
    if (!fs::file_exists(s.paths(), file + ".dbf")) return std::nullopt;
    return file;
}

void keep_aside(Session& s, const std::string& file) {
    const std::string kept = dated_name(s, file + ".dbf");
    if (fs::rename_file(s.paths(), file + ".dbf", kept)) {
        log_error(s, "Niezaksiegowany bufor " + file + ".dbf zachowany jako " + kept);
    }
}

// Whether the buffer holds a line; a buffer that cannot be read counts as holding some.
bool holds_lines(Session& s, const std::string& file) {
    s.areas().select(kStationBuffer);
    if (!NET_USE(s, file, "dd", true, 1)) return true;
    const bool lines = !s.areas().current().eof();
    // the station's buffer is only read here: nothing to lose on close
    (void)s.areas().close(kStationBuffer);
    return lines;
}

}  // namespace

// A buffer left from the last run of a TRELBOK installation is posted as a document before
// the buffer is made anew, so that a station's unposted document is never deleted unposted.
// The lines name the document the station was preparing; one without a number takes the
// type's next. When the posting cannot write it all, the buffer is kept beside under a dated
// name for the people to look at.
void post_left_buffer(Session& s) {
    const std::optional<std::string> left = left_buffer_file(s);
    if (!left) return;
    const std::string& file = *left;
    s.areas().select(kStationBuffer);
    if (!NET_USE(s, file, "dd", true, 1)) return;
    table::Area& dd = s.areas().current();
    if (dd.eof()) {
        // the station's buffer is only read here: nothing to lose on close
        (void)s.areas().close(kStationBuffer);
        return;
    }
    const std::string rd = dd.table().text("RD");
    const std::string nrd = dd.table().text("NRD");
    if (!trim(rd).empty()) s.vars().set("M_RD", Value::text(rd));
    if (!trim(nrd).empty()) s.vars().set("M_NRD", Value::text(nrd));
    s.vars().set("KLUCZ", Value::number(0));
    s.vars().set("DRUK_F", Value::logical(!trim(nrd).empty()));
    s.vars().set("M_NAZWA", Value::text("()"));
    const Value posted = s.call("REP_dow_WITH_d");
    s.vars().set("M_NAZWA", Value::text(""));
    // the station's buffer is only read here: nothing to lose on close
    (void)s.areas().close(kStationBuffer);
    if (posted.is_logical() && posted.as_logical()) return;
    keep_aside(s, file);
}

void keep_left_buffer_aside(Session& s) {
    const std::optional<std::string> left = left_buffer_file(s);
    if (left && holds_lines(s, *left)) keep_aside(s, *left);
}

}  // namespace vq5::db
