/*
 * Runs a form of fields on the console. Each edit of a field builds a fresh EditBuffer from the
 * field's variable and reads keys until one ends the edit; read() then moves between fields by how
 * that edit ended. While a field is edited, an EditedField is the console's active field through
 * ActiveScope, so hot-key procedures run by wait_state_key can read and write it. Variables are
 * reached through Binding's getter and setter and are written only when the text changed and reads
 * as a value.
 */
#include "platform/console/entry_form.h"

#include "platform/console/edit_buffer.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/vars.h"

namespace vq5 {

Binding Binding::to(Value& v) {
    // Captures the value by reference, so it must outlive the binding.
    return Binding{[&v] { return v; }, [&v](const Value& x) { v = x; }};
}

Binding Binding::to_var(Vars& vars, const std::string& name) {
    // Captures the name by copy and the Vars by reference.
    return Binding{[&vars, name] { return vars.get(name); },
                   [&vars, name](const Value& x) { vars.set(name, x); }};
}

namespace {

// The field under edit as the hot-key procedures see it.
class EditedField final : public ActiveField {
  public:
    EditedField(Console& console, const FormField& field, EditBuffer& buffer)
        : console_(console), field_(field), buffer_(buffer) {}

    Value value() const override {
        const std::optional<Value> v = buffer_.value();
        // While the text is no real date, the variable's stored value is given instead.
        return v ? *v : field_.var.get();
    }
    void assign(const Value& v) override {
        // The variable is written first, then the buffer is laid out anew, so changed() reads
        // false until the next key.
        field_.var.set(v);
        buffer_.set_value(v);
        show();
    }
    void show() {
        console_.say(field_.row, field_.col, buffer_.shown(), console_.colours().enhanced());
        console_.set_cursor(field_.row, field_.col + buffer_.cursor_column());
    }

  private:
    Console& console_;
    const FormField& field_;
    EditBuffer& buffer_;
};

// Restores the console's active field when the edit of one field ends, also by exception.
class ActiveScope {
  public:
    ActiveScope(Console& console, ActiveField* field)
        : console_(console), before_(console.active_field()) {
        console_.set_active_field(field);
    }
    ~ActiveScope() { console_.set_active_field(before_); }
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

  private:
    Console& console_;
    ActiveField* before_;
};

}  // namespace

EntryForm& EntryForm::add(FormField field) {
    fields_.push_back(std::move(field));
    show_inactive(fields_.back());
    return *this;
}

void EntryForm::show_inactive(const FormField& field) {
    // Saved and put back because say leaves the cursor after the text.
    const int row = console_.row();
    const int col = console_.col();
    const EditBuffer shown(field.var.get(), parse_picture(field.picture));
    console_.say(field.row, field.col, shown.shown(), console_.colours().unselected());
    console_.set_cursor(row, col);
}

int EntryForm::read() {
    // An empty form reads no key and returns the last one read before.
    if (fields_.empty()) return console_.last_key();
    std::size_t i = 0;
    for (;;) {
        const Exit exit = edit(i);
        show_inactive(fields_[i]);
        switch (exit) {
            case Exit::escape:
            case Exit::save:
                return console_.last_key();
            case Exit::enter:
                // Enter on the last field ends the form; Tab or Down there stays on it, and Up on
                // the first stays too.
                if (i + 1 == fields_.size()) return console_.last_key();
                ++i;
                break;
            case Exit::next:
                if (i + 1 < fields_.size()) ++i;
                break;
            case Exit::previous:
                if (i > 0) --i;
                break;
            case Exit::first:
                i = 0;
                break;
        }
    }
}

EntryForm::Exit EntryForm::edit(std::size_t index) {
    const FormField& field = fields_[index];
    // Built from the variable each time the field is entered, so a field reached again shows what
    // its variable holds.
    EditBuffer buffer(field.var.get(), parse_picture(field.picture));
    EditedField active(console_, field, buffer);
    // Restores the earlier active field on every return and when a hot-key procedure or ProgramEnd
    // throws.
    ActiveScope scope(console_, &active);
    for (;;) {
        active.show();
        const int key = console_.wait_state_key();
        std::optional<Exit> exit;
        switch (key) {
            case key::kEnter:
                exit = Exit::enter;
                break;
            case key::kDown:
            case key::kTab:
                exit = Exit::next;
                break;
            case key::kUp:
            case key::kShiftTab:
                exit = Exit::previous;
                break;
            case key::kCtrlHome:
                exit = Exit::first;
                break;
            case key::kPgDn:
            case key::kPgUp:
            case key::kCtrlEnd:
                exit = Exit::save;
                break;
            case key::kEsc:
                // Esc leaves without writing the variable or checking the condition.
                buffer.undo();
                return Exit::escape;
            case key::kIns:
                // The setting belongs to the console, so insert mode carries over to later fields
                // and forms.
                console_.settings().insert = !console_.settings().insert;
                break;
            case key::kLeft:
                buffer.left();
                break;
            case key::kRight:
                buffer.right();
                break;
            case key::kHome:
                buffer.home();
                break;
            case key::kEnd:
                buffer.end();
                break;
            case key::kCtrlLeft:
                buffer.word_left();
                break;
            case key::kCtrlRight:
                buffer.word_right();
                break;
            case key::kDel:
                buffer.delete_char();
                break;
            case key::kBackspace:
                buffer.backspace();
                break;
            case key::kCtrlT:
                buffer.delete_word_right();
                break;
            case key::kCtrlY:
                buffer.delete_to_end();
                break;
            case key::kCtrlU:
                buffer.undo();
                break;
            default:
                // Keys outside 32 to 255 that no case above handles are ignored.
                if (key >= 32 && key <= 255) {
                    buffer.type(static_cast<unsigned char>(key), console_.settings().insert);
                    // Without the confirming setting a full field is left as by Enter.
                    if (buffer.typed_out() && !console_.settings().confirm) exit = Exit::enter;
                }
                break;
        }
        if (!exit) continue;
        // A date that is no real day, or a value the condition refuses, keeps the cursor in
        // the field, back at its start so that typing replaces what was refused.
        const std::optional<Value> v = buffer.value();
        if (!v) {
            buffer.restart();
            continue;
        }
        // The condition always checks the variable, which an unchanged field leaves as it was.
        if (buffer.changed()) field.var.set(*v);
        if (field.valid && !field.valid(field.var.get())) {
            buffer.restart();
            continue;
        }
        return *exit;
    }
}

}  // namespace vq5
