#include "db/devices/label_texts.h"

#include "db/catalog/catalog_devices.h"
#include "db/devices/device_support.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"

namespace vq5::db::devices {

namespace {

constexpr std::string_view kTable = "zebra";
constexpr int kOpenAttempts = 1;
constexpr int kTextWidth = 60;

}  // namespace

bool TWORZ_ZEBRA(Session& s, std::string_view name) {
    // TWORZ names a table it cannot make; the next run finds it missing
    (void)create_from_layout(s, name.empty() ? kTable : name, label_text_layout(), {});
    return true;
}

void FUN_ZEBRA(Session& s) {
    KeepCurrentArea caller(s);
    s.areas().select(kLabelArea);
    // opened anew below; nothing was written through it
    (void)s.areas().close(kLabelArea);
    if (!fs::file_exists(s.paths(), "ZEBRA.DBF")) TWORZ_ZEBRA(s, kTable);
    if (open_table(s, kTable, kTable,
                   {.area = kLabelArea, .attempts = kOpenAttempts, .report = false})) {
        bool open = true;
        if (narrower(s, "P01_1", kTextWidth) || !has_field(s, "JEZYK") || !has_field(s, "SZYLD2")) {
            open = rebuild_into_layout(s, kTable, kTable, label_text_layout(), kOpenAttempts);
        }
        // a failed index shows its name; the next run builds it again
        if (open) (void)build_index_files(s, "", label_text_indexes());
        // the index is written whole; nothing waits in the buffer
        (void)s.areas().close(kLabelArea);
    } else {
        say_unavailable(s, "ZEBRA.DBF");
    }
    // a missing folder shows where the labels are written
    (void)fs::make_folder(s.paths(), "ZEBRA");
}

}  // namespace vq5::db::devices
