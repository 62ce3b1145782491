// The table reader on any bytes: open (as a station would, else as the tools read other
// programs' layouts), walk every record forwards and backwards, decode every field and every
// memo. Input: 2 bytes (little-endian) giving the length of the .dbf part,
// the .dbf bytes, then the .dbt bytes.

#include <cstddef>
#include <cstdint>

#include "dbf_fuzz_files.h"
#include "platform/table/work_areas.h"

using namespace vq5;
using namespace vq5::table;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t dbf_size = data[0] | (data[1] << 8);
    data += 2;
    size -= 2;
    if (dbf_size > size) dbf_size = size;
    const std::string path = fuzzing::write_file("t.dbf", data, dbf_size);
    fuzzing::write_file("t.dbt", data + dbf_size, size - dbf_size);

    WorkAreas areas;
    OpenOptions options;
    options.access = fs::Access::read_only;
    if (!areas.use(path, "t", fs::ShareMode::shared, options).ok()) {
        // Other programs' layouts the engine only reads (names twice, names in code page 852,
        // no fields).
        options.layout = dbf::LayoutReading::readable;
        if (!areas.use(path, "t", fs::ShareMode::shared, options).ok()) return 0;
    }
    Area& area = areas.current();
    Table& t = area.table();
    auto read_all = [&] {
        for (int i = 0; i < t.field_count(); ++i) {
            (void)t.get(i);
            if (t.field(i).type == 'M') (void)t.memo_text(i);
        }
        (void)t.deleted();
    };
    areas.set_hide_deleted(false);
    for (Status s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1)) read_all();
    areas.set_hide_deleted(true);
    for (Status s = area.go_bottom(); s.ok() && !area.bof() && !area.eof(); s = area.skip(-1)) {
        read_all();
    }
    (void)area.go_to(t.known_count() + 1);
    read_all();
    (void)t.record_count();
    return 0;
}
