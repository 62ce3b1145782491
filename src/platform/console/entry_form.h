// Entry forms: fields at a row and column, each bound to a variable, with a picture and a
// condition that must hold before the cursor may leave the field. Filling ends with Enter
// on the last field, Page Down (or Page Up, Ctrl+W) or Esc; the console's last key tells
// which. Esc leaves the field being edited as it was. A field that may not be left (a date
// that is no real day, a condition that does not hold) keeps the cursor, back at its start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/runtime/value.h"

namespace vq5 {

class Vars;

// Where a field reads its value from and writes it to.
struct Binding {
    std::function<Value()> get;
    std::function<void(const Value&)> set;

    // A value the caller owns (it must outlive the form).
    static Binding to(Value& v);
    // A program variable by name, looked up at each read and write, so a private variable
    // declared meanwhile is the one assigned.
    static Binding to_var(Vars& vars, const std::string& name);
};

struct FormField {
    int row = 0;
    int col = 0;
    Binding var;
    std::string picture;
    // Asked with the field's new value when the cursor is to leave the field by any key
    // but Esc; while it says false the cursor stays.
    std::function<bool(const Value&)> valid;
};

class EntryForm {
  public:
    explicit EntryForm(Console& console) : console_(console) {}

    // Adds a field and shows it at once, as the form will look before editing starts.
    EntryForm& add(FormField field);
    bool empty() const { return fields_.empty(); }

    // Edits the fields from the first; returns the key that ended the form (also the
    // console's last key). With no field it returns at once with the last key unchanged.
    int read();

  private:
    enum class Exit { next, enter, previous, first, save, escape };
    Exit edit(std::size_t index);
    void show_inactive(const FormField& field);

    Console& console_;
    std::vector<FormField> fields_;
};

}  // namespace vq5
