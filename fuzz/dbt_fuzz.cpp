// The memo reader on any bytes taken as a .dbt file: every block read as the start of a memo.

#include <cstddef>
#include <cstdint>

#include "dbf_fuzz_files.h"
#include "platform/table/dbt_memo.h"

using namespace vq5;
using namespace vq5::table;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::write_file("m.dbt", data, size);
    Result<DbtMemo> memo = DbtMemo::open(path, fs::ShareMode::shared, fs::Access::read_only);
    if (!memo.ok()) return 0;
    const std::uint32_t blocks = static_cast<std::uint32_t>(size / dbt::kBlockSize) + 2;
    for (std::uint32_t b = 0; b <= blocks; ++b) (void)memo.value().read(b);
    return 0;
}
