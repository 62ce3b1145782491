// The PDF conversion on any report bytes, through TWORZ_PDF in a data directory: it must not
// crash, must leave a whole PDF, and must write nothing but the PDF under PDF\ and the
// preparation copy under ROB\, whatever the report holds and whatever name is given.
// Input: a flags byte (bit 0: PCL printer, bit 1: report outside ROB\, bit 2: a logo), a byte
// giving the length of the PDF name (up to 31), the name, then the report.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dbf_fuzz_files.h"
#include "output/pdf_document.h"
#include "output/pdf_tworz.h"
#include "platform/console/headless_backend.h"
#include "platform/runtime/date.h"
#include "platform/session/session.h"

using namespace vq5;
namespace fsys = std::filesystem;

namespace {

const char* const kRobReport = "rob/wydruk01.prn";
const char* const kOtherReport = "inne/raport.txt";
const char* const kLogo = "LOGO.data";

void put(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::abort();
    }
    std::fclose(f);
}

// Everything in the data directory must be the fuzzer's own input files, the preparation copy
// in rob, or files (no folders) in PDF.
void check_tree(const std::string& root) {
    for (const auto& entry : fsys::recursive_directory_iterator(root)) {
        const std::string rel = fsys::relative(entry.path(), root).string();
        if (rel == "rob" || rel == "PDF" || rel == "inne" || rel == kLogo || rel == kRobReport ||
            rel == kOtherReport || rel == "rob/PDF01.TXT") {
            continue;
        }
        if (rel.rfind("PDF/", 0) == 0 && entry.is_regular_file() &&
            rel.find('/', 4) == std::string::npos) {
            continue;
        }
        std::fprintf(stderr, "written outside PDF and ROB: %s\n", rel.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string& root = fuzzing::fuzz_folder();
    const unsigned flags = data[0];
    std::size_t name_size = data[1] & 31u;
    data += 2;
    size -= 2;
    if (name_size > size) name_size = size;
    const std::string name(reinterpret_cast<const char*>(data), name_size);
    const std::string report(reinterpret_cast<const char*>(data + name_size), size - name_size);

    std::error_code ignored;
    fsys::remove_all(root + "/PDF", ignored);
    fsys::create_directories(root + "/rob");
    fsys::create_directories(root + "/inne");
    const bool outside_rob = (flags & 2u) != 0;
    put(root + "/" + (outside_rob ? kOtherReport : kRobReport), report);
    if ((flags & 4u) != 0) {
        put(root + "/" + kLogo, std::string(output::kLogoBytes, '\x33'));
    } else {
        fsys::remove(root + "/" + kLogo, ignored);
    }

    // One session for the whole run: making and closing its work areas costs more than a
    // conversion.
    static Session& s = *new Session(fs::PathResolver(root, root + "/local"),
                                     std::make_unique<FixedClock>(*make_date(2026, 3, 15), 43237),
                                     make_headless_console().console);
    s.vars().set("PLIK", Value::text(outside_rob ? "inne\\raport.txt" : "rob\\wydruk01.prn"));
    s.vars().set("STACJA", Value::number(1));
    s.vars().set("M_DRUKARKA", Value::text((flags & 1u) != 0 ? "PACKARD" : "EPSON"));

    const std::string pdf_name = output::TWORZ_PDF(s, name);
    if (pdf_name.empty()) std::abort();  // the report is there to be read
    check_tree(root);

    // The PDF is whole: written to its end.
    const std::string path = root + "/PDF/" + pdf_name.substr(4);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) std::abort();
    char tail[6] = {};
    if (std::fseek(f, -6, SEEK_END) != 0 || std::fread(tail, 1, 6, f) != 6) std::abort();
    std::fclose(f);
    if (std::string(tail, 6) != "%%EOF\n") std::abort();
    return 0;
}
