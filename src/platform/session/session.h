// Session: the one object of a run. It owns the variables, the procedure registry, the
// clock, the console, the file-system view and the work areas of the open tables;
// procedures take it as their first parameter. Tests build one with a fixed clock and a
// headless console.
#pragma once

#include <memory>

#include "platform/console/console.h"
#include "platform/fs/path_resolver.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/procedures.h"
#include "platform/runtime/vars.h"
#include "platform/table/work_areas.h"

namespace vq5 {

class Session {
  public:
    // paths: the data directory (the working directory) and the station's local disk.
    // Without a console the session gets a headless one (tests script it via console()).
    explicit Session(fs::PathResolver paths,
                     std::unique_ptr<Clock> clock = std::make_unique<SystemClock>(),
                     std::unique_ptr<Console> console = nullptr);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Vars& vars() { return vars_; }
    Procedures& procedures() { return procedures_; }
    const Clock& clock() const { return *clock_; }
    Console& console() { return *console_; }
    table::WorkAreas& areas() { return areas_; }
    // DOS-style names of the data directory and the local disk to POSIX paths.
    const fs::PathResolver& paths() const { return paths_; }

    // Calls a procedure by name (the way the system itself calls tasks and hooks).
    Value call(std::string_view name, Args& args) { return procedures_.call(*this, name, args); }
    Value call(std::string_view name) { return procedures_.call(*this, name); }

  private:
    fs::PathResolver paths_;
    std::unique_ptr<Clock> clock_;
    Vars vars_;
    Procedures procedures_;
    std::unique_ptr<Console> console_;
    // Last member: tables close before anything they could report through goes away.
    table::WorkAreas areas_;
};

}  // namespace vq5
