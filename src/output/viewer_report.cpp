#include "output/viewer_report.h"

#include <algorithm>
#include <string>

#include "db/primitives/file_x.h"
#include "output/report_file_choice.h"
#include "output/viewer.h"
#include "output/viewer_pdf_request.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "ui/message_area.h"
#include "ui/message_window.h"

namespace vq5::output {

namespace {

constexpr std::size_t kMaxReportArguments = 3;
constexpr double kProblemSeconds = 3;

// Line output goes into the report file while it lives, and to the screen again after,
// however the report procedure ends.
class ReportRedirect {
  public:
    explicit ReportRedirect(LineOutput& out) : out_(out) {}
    ~ReportRedirect() {
        // the output goes back to the screen either way
        if (out_.redirected()) (void)out_.end_redirect();
    }
    ReportRedirect(const ReportRedirect&) = delete;
    ReportRedirect& operator=(const ReportRedirect&) = delete;

    fs::Status start(const std::string& path) { return out_.redirect_to_file(path); }
    fs::Status end() { return out_.end_redirect(); }

  private:
    LineOutput& out_;
};

// The folder of a DOS name ("rob" of "rob\wydruk01.prn"); empty for a name without one.
std::string folder_of(std::string_view name) {
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash));
}

// Step 3: the report procedure writes the file. False (after the message) when the file
// could not be made.
bool write_report(Session& s, std::string_view procedure, const std::string& file, Args& extra) {
    Console& console = s.console();
    // rob\ and raporty\ are made by the first report written there.
    if (const std::string folder = folder_of(file); !folder.empty()) {
        // a missing folder shows up as the report that cannot be written
        (void)fs::make_folders(s.paths(), folder);
    }
    const fs::Result<std::string> path = s.paths().resolve(file);
    ReportRedirect redirect(console.output());
    if (!path || !redirect.start(path.value())) {
        ui::OKNO_(console, "Nie mozna utworzyc " + file, Value::number(kProblemSeconds));
        return false;
    }
    if (db::FILE_X(s, "AAA.111")) {
        console.output().text(procedure);
        console.output().new_line();
    }
    const std::size_t count = std::min(extra.size(), kMaxReportArguments);
    Args args(extra.begin(), extra.begin() + static_cast<std::ptrdiff_t>(count));
    // the report procedure shows its own messages
    (void)s.call(procedure, args);
    std::copy_n(args.begin(), std::min(args.size(), count), extra.begin());
    const fs::Status written = redirect.end();
    console.show_cursor(true);
    if (!written) ui::OKNO_(console, "Blad zapisu " + file, Value::number(kProblemSeconds));
    return true;
}

}  // namespace

bool VIEW_DRUK(Session& s, std::string_view procedure, std::string_view file, Args& extra) {
    Console& console = s.console();
    const SavedRect message_area = console.save(ui::kMessageSaved);
    if (db::FILE_X(s, "KOPIA.TXT")) ui::OKNO_(console, "PRACUJESZ NA KOPII");

    std::string shown(file);
    bool written = true;
    if (!procedure.empty()) {
        shown = choose_report_file(s, file);
        written = write_report(s, procedure, shown, extra);
    }
    if (written) {
        if (fs::file_exists(s.paths(), shown)) {
            READTEXT(s, shown);
        } else {
            ui::OKNO_(console, "Brak pliku " + shown);
        }
    }

    console.set_colour("");
    console.show_cursor(false);
    console.restore(message_area);
    if (written) make_requested_pdf(s, shown);
    return true;
}

}  // namespace vq5::output
