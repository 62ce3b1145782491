/*
 * Sets M_DATA_RR from the optional date file. The default is used whenever the file is absent or
 * its words do not give a usable date.
 */
#include "state/reference_date.h"

#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "state/first_values.h"
#include "state/small_text_file.h"

namespace vq5::state {

JulianDay reference_date(std::optional<std::string_view> file_words, JulianDay today) {
    if (!file_words) return default_reference_date();
    // Only the first ten characters count, padded with blanks when shorter. A short text still
    // reaches parse_dmy as a ten-character field, and anything after the date is ignored.
    std::optional<JulianDay> date = parse_dmy(pad_right(file_words->substr(0, 10), 10));
    // A parsed date equal to kEmptyDate is treated like no date at all.
    if (!date || *date == kEmptyDate || *date > today) return default_reference_date();
    return *date;
}

void read_reference_date(Session& session) {
    std::optional<std::string> words;
    if (fs::file_exists(session.paths(), kReferenceDateFile)) {
        words = CZYT_TXT(session.paths(), kReferenceDateFile);
    }
    session.vars().set("M_DATA_RR", Value::date(reference_date(words, session.clock().today())));
}

}  // namespace vq5::state
