#include "output/pdf_tworz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "db/primitives/name_text.h"
#include "db/primitives/text_files.h"
#include "output/pdf_conversion.h"
#include "output/pdf_preparation_copy.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "state/station.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::output {

namespace {

constexpr std::string_view kLogoFile = "LOGO.data";

// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::string> read_file(const Session& s, std::string_view name) {
    const fs::Result<std::string> path = s.paths().resolve(name);
    if (!path) return std::nullopt;
    const int fd = ::open(path.value().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// The logo's pixels; empty when there is none, or when the file is not the 659 x 144 RGB
// picture the page is laid out for (a PDF with a short image would not open cleanly).
std::string read_logo(const Session& s) {
    const fs::Result<fs::FileInfo> info = fs::file_info(s.paths(), kLogoFile);
    if (!info || static_cast<std::size_t>(info.value().size) != kLogoBytes) return {};
    std::optional<std::string> logo = read_file(s, kLogoFile);
    return logo && logo->size() == kLogoBytes ? std::move(*logo) : std::string();
}

PdfTimestamp now(const Session& s) {
    const Ymd day = split_date(s.clock().today());
    const int seconds = s.clock().seconds_of_day();
    return {day.year, day.month, day.day, seconds / 3600, seconds / 60 % 60, seconds % 60};
}

}  // namespace

std::string pdf_file_part(std::string_view name) {
    std::string part(name);
    for (char& c : part) {
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    return part;
}

std::string TWORZ_PDF(Session& s, std::string_view name) {
    const std::string target = "PDF\\" + pdf_file_part(name) + ".PDF";
    const std::string plik = state::text_of(s.vars(), "PLIK");
    std::optional<std::string> report = read_file(s, plik);
    if (!report) return {};
    // a folder that cannot be made shows up as the PDF that cannot be written
    (void)fs::make_folders(s.paths(), "PDF");

    // A report for an Epson printer gets the PCL headers the writer reads as fonts. Only
    // reports kept in ROB\ are the program's own; another file is taken as it is.
    const bool epson = !begins_with(state::text_of(s.vars(), "M_DRUKARKA"), "PACKARD");
    if (epson && contains(upper_az(plik), "ROB\\")) {
        const std::string copy_name =
            "ROB\\PDF" + db::STR2(state::station_number(s.vars())) + ".TXT";
        *report = pdf_preparation_copy(*report);
        // The copy is there to be looked at; the PDF is made from the same bytes even when
        // it could not be written.
        (void)fs::make_folders(s.paths(), "ROB");
        (void)db::write_new_text_file(s, copy_name, *report);
        ui::OKNO_(s.console(), "Tworze " + target + " z " + copy_name, Value::number(2));
    } else {
        ui::OKNO_(s.console(), "Tworze " + target, Value::number(1));
    }

    const std::string pdf = report_to_pdf(*report, read_logo(s), now(s));
    if (!db::write_new_text_file(s, target, pdf)) {
        ui::OKNO_(s.console(), "Nie mozna zapisac " + target, Value::number(2));
        return {};
    }
    return target;
}

}  // namespace vq5::output
