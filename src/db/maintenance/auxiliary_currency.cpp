// The month's currency table p23, kept by the currency module of the warehouse system: the
// maintenance only writes its index anew.
#include <string>

#include "db/catalog/catalog_auxiliary.h"
#include "db/maintenance/auxiliary_steps.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

constexpr int kArea = 12;
constexpr int kOpenAttempts = 20;

}  // namespace

bool currency_step(Session& s, std::string_view hh) {
    const std::string table = in_folder(hh, "p23");
    if (!begins_with(state::text_of(s.vars(), "J_WALUTA"), "T") ||
        !fs::file_exists(s.paths(), table + ".dbf")) {
        s.vars().set("JEST_WALUTA", Value::text("N"));
        return true;
    }
    if (!open_table(s, table, "p23", {.area = kArea, .attempts = kOpenAttempts, .report = false})) {
        say_unavailable(s, table);
        return false;
    }
    return build_index_files(s, hh, auxiliary_table("p23").indexes);
}

}  // namespace vq5::db
