/*
 * Opens a table through NET_USE and, when that fails while its .dbf file exists, names it with the
 * unavailable message.
 */
#include "db/primitives/table_open.h"

#include "db/primitives/net_use.h"
#include "platform/fs/file_ops.h"
#include "ui/message_window.h"

namespace vq5::db {

bool open_or_report(Session& s, std::string_view file, std::string_view alias, bool exclusive,
                    int attempts) {
    if (NET_USE(s, file, alias, exclusive, attempts)) return true;
    if (fs::file_exists(s.paths(), std::string(file) + ".dbf")) {
        ui::OKNO_(s.console(), "Plik " + std::string(file) + " niedostepny");
    }
    return false;
}

}  // namespace vq5::db
