// The creation trace DOWOD.LOG: every time a period's document table is created anew (which
// empties it), a line says when, which table, and which procedures asked for it, so that a lost
// month of documents can be traced to its cause. The log keeps the newest line first, an empty
// line, then at most the ten lines before it; the generation before is kept in dowod_.txt.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// Where in our sources a procedure was called from: the default arguments take the caller's
// file and line. Line 0: not known.
struct CallSite {
    const char* file = "";
    int line = 0;
    static CallSite here(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return CallSite{file, line};
    }
};

// The document table of a period or other folder ("05\12\dowod"), not the station's own copy
// (rob\dowod03) nor a table without a folder.
bool is_traced_table(std::string_view table);

// The trace line: "dd.mm.yyyy,hh:mm:ss, plik: <table>, <caller>(<position>), <its caller>(
// <position>)". The callers are the innermost procedures of the call stack (a TWORZ entry on
// top, from a call by name, is passed over). The caller's position is the file and line of the
// call in our sources ("dowod_tables.cpp:57"); where that is not known, and for the caller's
// caller, whose call site is not recorded, it is the procedure's level in the call stack
// (1 = the outermost). A caller missing from the stack shows as an empty name with level 0.
std::string creation_trace_line(Session& s, std::string_view table, const CallSite& site);

// Puts a line at the head of DOWOD.LOG as described above.
void write_creation_trace(Session& s, std::string_view line);

}  // namespace vq5::db
