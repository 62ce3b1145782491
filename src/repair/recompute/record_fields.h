// The current record of one work area read and written through field positions found once
// per run, so that a pass over a month's lines looks no field up by name and allocates
// nothing per line. A field the table's layout lacks reads as its kind's empty value and
// ignores writes; so does every field while the area stands on its end (an item that was
// not found). Writes of fields that no open index of the area reads go to the table alone;
// key fields go through the area, so that its indexes follow.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/date.h"
#include "platform/table/work_areas.h"

namespace vq5::repair::recompute {

struct FieldRef {
    int index = -1;
    bool keyed = false;  // an open index of the area reads it
    explicit operator bool() const { return index >= 0; }
};

// The first write that failed in a run: the pass stops on it and says which table and why.
struct WriteFault {
    bool failed = false;
    std::string message;
};

class RecordFields {
  public:
    RecordFields() = default;
    RecordFields(table::Area& area, WriteFault& fault) : area_(&area), fault_(&fault) {}

    // Resolves a field once; a field the table lacks gives an empty reference.
    FieldRef field(std::string_view name) const;

    table::Area& area() const { return *area_; }
    bool on_record() const { return area_ && area_->in_use() && !area_->eof(); }

    double num(FieldRef f) const;
    std::string_view text(FieldRef f) const;  // the raw bytes, blanks included
    JulianDay date(FieldRef f) const;
    bool blank(FieldRef f) const;  // a text of blanks only (also an absent field)

    void put_num(FieldRef f, double v);
    void put_text(FieldRef f, std::string_view v);  // padded or cut to the field's width
    void put_date(FieldRef f, JulianDay d);
    void copy_raw(FieldRef f, std::string_view bytes);  // bytes of a field of the same layout

  private:
    bool writable(FieldRef f) const { return f && on_record(); }
    void note(const table::Status& s);

    table::Area* area_ = nullptr;
    WriteFault* fault_ = nullptr;
};

// Text tests on raw field bytes.
bool is_blank(std::string_view t);
bool has_text(std::string_view text, std::string_view part);  // a substring, the system's way
std::string_view rtrimmed(std::string_view t);

}  // namespace vq5::repair::recompute
