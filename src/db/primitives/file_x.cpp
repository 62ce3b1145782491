/*
 * Tries up to three spellings of the name: "a B.txt" is looked for as "AB.TXT", "ab.txt" and "A
 * B.TXT", and the first hit ends the search.
 */
#include "db/primitives/file_x.h"

#include <string>

#include "db/primitives/name_text.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"

namespace vq5::db {

bool FILE_X(Session& s, std::string_view name) {
    const std::string compact = USUN_SPACJE(name);
    for (const std::string& form : {upper_az(compact), lower_az(compact), upper_az(name)}) {
        if (fs::file_exists(s.paths(), form)) return true;
    }
    return false;
}

}  // namespace vq5::db
